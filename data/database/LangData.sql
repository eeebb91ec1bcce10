-- LangData.mdb: the language table, one row per text number. Readers take the rows in the order the query
-- returns them as text numbers 0, 1, 2, ...: the key is the row identity, so a plain scan returns the rows
-- in text-number order. Column 0 is not read; columns 1 to 11 hold the texts of languages 0 to 10.
CREATE TABLE LangData (
  TextNumber INTEGER PRIMARY KEY,
  Lang0 TEXT,
  Lang1 TEXT,
  Lang2 TEXT,
  Lang3 TEXT,
  Lang4 TEXT,
  Lang5 TEXT,
  Lang6 TEXT,
  Lang7 TEXT,
  Lang8 TEXT,
  Lang9 TEXT,
  Lang10 TEXT
);
