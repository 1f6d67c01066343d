-- One row per day of puzzle play; ships empty and then belongs to the player.
CREATE TABLE score_list (
  id INTEGER,
  score INTEGER,
  year INTEGER,
  month INTEGER,
  day INTEGER
);
