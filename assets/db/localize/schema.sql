-- One row per text; rows are looked up by their ja or en value.
CREATE TABLE localize (
  ja TEXT,
  en TEXT,
  ko TEXT,
  fr TEXT,
  it TEXT,
  zh_cn TEXT,
  zh_tw TEXT,
  ru TEXT
);
