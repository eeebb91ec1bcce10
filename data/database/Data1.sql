-- Data1.mdb: the logging database. `base` is the template every device table is copied from
-- ("SELECT * Into [T] From [base]"), so its column order and declared types are those of the raw, 5-minute
-- and hourly tables. Declared types the DAO layer converts by: SMALLINT (16-bit), INTEGER (32-bit),
-- FLOAT (single precision), BOOLEAN, VARCHAR(n), DATETIME (stored "YYYY-MM-DD HH:MM:SS").
-- Columns 1 to 10 take averages as well as raw values, so they are all single-precision reals, the
-- illumination included; column 11 is the 32-bit energy counter, which every reader takes by position.
CREATE TABLE base (
  DateAndTime DATETIME,
  Output_power FLOAT,
  AC_output_current FLOAT,
  DC1_input_voltage FLOAT,
  DC2_input_voltage FLOAT,
  DC1_input_current FLOAT,
  DC2_input_current FLOAT,
  Input_power1 FLOAT,
  Input_power2 FLOAT,
  ZebeeActino1 FLOAT,
  ZeBeeSurfaceTemperature1 FLOAT,
  Total_power INTEGER
);

-- One row per raised or cleared alarm or error flag of a device.
CREATE TABLE Event (
  DateANDTime DATETIME,
  MachineMun SMALLINT,
  MachineName VARCHAR(255),
  EventMun SMALLINT,
  Type BOOLEAN
);
