-- Event.mdb: the schedule of timed commands. `munber` is the first column (the numbering reads it);
-- `date` holds the date part only; the codes in `event` and `rept` are at most "D" and ten digits long.
CREATE TABLE schedule (
  munber INTEGER,
  date DATE,
  time VARCHAR(50),
  event VARCHAR(50),
  rept VARCHAR(50),
  note VARCHAR(255)
);
