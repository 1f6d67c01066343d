-- One row per landscape movie; coin0..coin2 are prices (decimal text) at time of day 0..2.
CREATE TABLE puzzleMov (
  name TEXT,
  ja TEXT,
  en TEXT,
  ko TEXT,
  fr TEXT,
  it TEXT,
  zh_cn TEXT,
  zh_tw TEXT,
  ru TEXT,
  coin0 TEXT,
  coin1 TEXT,
  coin2 TEXT
);
