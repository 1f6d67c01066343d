"""The content databases: res/<name>.sqlite from assets/db/<name>/.

Each folder holds schema.sql (the CREATE TABLE) and optionally <name>.tsv with
the rows: first line the column names in table order, tab separated, UTF-8;
a field of exactly \\N is NULL; \\t, \\n and \\\\ are a tab, a newline and a
backslash. A malformed row fails the build with its file and line.
"""
import os
import sqlite3

from assetgen import BuildError, Job

DB_DIR = "db"


class TsvError(BuildError):
    pass


def unescape(field, where):
    if field == "\\N":
        return None
    if "\\" not in field:
        return field
    out = []
    i = 0
    while i < len(field):
        c = field[i]
        if c != "\\":
            out.append(c)
            i += 1
            continue
        nxt = field[i + 1:i + 2]
        if nxt == "t":
            out.append("\t")
        elif nxt == "n":
            out.append("\n")
        elif nxt == "\\":
            out.append("\\")
        else:
            raise TsvError("%s: unknown escape '\\%s' (use \\t, \\n, \\\\ or a lone \\N)"
                           % (where, nxt))
        i += 2
    return "".join(out)


def read_tsv(path, columns):
    """Rows of the file as lists of values; raises TsvError naming file:line."""
    rel = os.path.relpath(path)
    if rel.startswith(".."):
        rel = os.path.abspath(path)
    with open(path, "rb") as f:
        data = f.read()
    if data.startswith(b"\xef\xbb\xbf"):
        data = data[3:]
    rows = []
    lines = data.split(b"\n")
    if not lines or not lines[0].strip():
        raise TsvError("%s:1: the first line must name the columns" % rel)
    for no, raw in enumerate(lines, 1):
        if raw.endswith(b"\r"):
            raw = raw[:-1]
        where = "%s:%d" % (rel, no)
        try:
            line = raw.decode("utf-8")
        except UnicodeDecodeError as e:
            raise TsvError("%s: not UTF-8 (%s)" % (where, e)) from None
        if no == 1:
            header = line.split("\t")
            if header != columns:
                raise TsvError("%s: header %s does not match the table's columns %s"
                               % (where, header, columns))
            continue
        if line == "":
            continue
        fields = line.split("\t")
        if len(fields) != len(columns):
            raise TsvError("%s: %d columns, the table has %d (%s)"
                           % (where, len(fields), len(columns), ", ".join(columns)))
        rows.append([unescape(v, where) for v in fields])
    return rows


def table_columns(schema_sql, table):
    con = sqlite3.connect(":memory:")
    try:
        con.executescript(schema_sql)
        cols = [r[1] for r in con.execute("PRAGMA table_info(%s)" % table)]
    finally:
        con.close()
    if not cols:
        raise BuildError("schema defines no table %r" % table)
    return cols


def build_db(out_path, name, schema_path, tsv_path):
    with open(schema_path, encoding="utf-8") as f:
        schema = f.read()
    cols = table_columns(schema, name)
    rows = read_tsv(tsv_path, cols) if tsv_path else []
    if os.path.exists(out_path):
        os.remove(out_path)
    con = sqlite3.connect(out_path, isolation_level=None)
    try:
        # No journal and a fixed page size: the file is a build product, not a live database.
        con.execute("PRAGMA journal_mode=OFF")
        con.execute("PRAGMA page_size=4096")
        con.execute("BEGIN")
        for stmt in _statements(schema):
            con.execute(stmt)
        if rows:
            ph = ",".join("?" * len(cols))
            con.executemany("INSERT INTO %s VALUES (%s)" % (name, ph), rows)
        con.execute("COMMIT")
    finally:
        con.close()


def _statements(sql):
    """Split a schema into statements (schemas hold no ';' inside literals)."""
    lines = [l for l in sql.splitlines() if not l.strip().startswith("--")]
    return [s.strip() for s in "\n".join(lines).split(";") if s.strip()]


def jobs(ctx):
    base = os.path.join(ctx.src, DB_DIR)
    out = []
    if not os.path.isdir(base):
        return out
    for name in sorted(os.listdir(base)):
        d = os.path.join(base, name)
        schema = os.path.join(d, "schema.sql")
        if not os.path.isfile(schema):
            continue
        tsv = os.path.join(d, name + ".tsv")
        tsv = tsv if os.path.isfile(tsv) else None
        inputs = [schema] + ([tsv] if tsv else [])

        def build(out_path, ctx, name=name, schema=schema, tsv=tsv):
            build_db(out_path, name, schema, tsv)
        out.append(Job(output="res/%s.sqlite" % name, inputs=inputs, build=build, version="1"))
    return out
