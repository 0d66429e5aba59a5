-- The settings copy installning.txt is read back by position: never reorder, only append.
CREATE TABLE IF NOT EXISTS installning (
  id INT NOT NULL,
  beroende SMALLINT,
  plac SMALLINT,
  tid SMALLINT,
  tidplac SMALLINT,
  placvinnare SMALLINT,
  bestatidantal INT,
  ekvgrp INT,
  beraknavinnare SMALLINT,
  bortdivision VARCHAR(10),
  kuskdgr INT UNSIGNED,
  mtidtyp SMALLINT,
  mtidant SMALLINT,
  mtidmaxfors SMALLINT UNSIGNED DEFAULT 0,
  helptype SMALLINT UNSIGNED DEFAULT 1,
  bank DOUBLE,
  safety DOUBLE,
  mininsats INT,
  favoritspel SMALLINT UNSIGNED,
  plvfaktor DOUBLE,
  oddslow VARCHAR(4),
  oddshigh VARCHAR(4),
  overlagsen DOUBLE DEFAULT 0.4,
  progrank SMALLINT DEFAULT 0,
  sparlopp SMALLINT,
  atgpath VARCHAR(50),
  startdgr INT,
  kellygrans DOUBLE,
  maxinsats INT,
  PRIMARY KEY (id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_swedish_ci;

-- The settings copy parm.txt is read back by position: never reorder, only append.
-- mailpassword is wide enough for the protected form of the password.
CREATE TABLE IF NOT EXISTS parm (
  id INT NOT NULL,
  modell VARCHAR(4),
  mailhost VARCHAR(100),
  userid VARCHAR(100),
  mailpassword VARCHAR(255),
  email VARCHAR(100),
  subject VARCHAR(100),
  startproc INT,
  stabilitet DOUBLE,
  negodds DOUBLE,
  posodds DOUBLE,
  stabmaxodds INT,
  slumptyp VARCHAR(10),
  slumprader INT,
  favoritspel VARCHAR(10),
  PRIMARY KEY (id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_swedish_ci;

CREATE TABLE IF NOT EXISTS path (
  id INT NOT NULL,
  data VARCHAR(50),
  spel VARCHAR(50),
  script VARCHAR(50),
  html VARCHAR(50),
  xml VARCHAR(50),
  backup VARCHAR(50),
  PRIMARY KEY (id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_swedish_ci;

-- The settings copy color.txt is read back by position: never reorder, only append.
CREATE TABLE IF NOT EXISTS color (
  id INT NOT NULL,
  r INT,
  g INT,
  b INT,
  lb DOUBLE,
  ub DOUBLE,
  PRIMARY KEY (id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_swedish_ci;

CREATE TABLE IF NOT EXISTS grafgrp (
  id INT NOT NULL,
  grupp VARCHAR(30),
  PRIMARY KEY (id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_swedish_ci;

CREATE TABLE IF NOT EXISTS grafrad (
  id INT,
  rad INT,
  variabel VARCHAR(20),
  INDEX ix_id_rad (id, rad)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_swedish_ci;

CREATE TABLE IF NOT EXISTS epost (
  id INT NOT NULL,
  adress VARCHAR(50),
  vald VARCHAR(1),
  PRIMARY KEY (id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_swedish_ci;

CREATE TABLE IF NOT EXISTS script (
  id INT NOT NULL AUTO_INCREMENT,
  namn VARCHAR(45),
  vy BLOB,
  PRIMARY KEY (id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_swedish_ci;

-- Who holds the database's job lock (DatabaseJob): one row per connection
-- that holds it, so that another copy of the program that finds the lock
-- taken can say which job on which computer has it.
CREATE TABLE IF NOT EXISTS job_holder (
  connection_id BIGINT UNSIGNED NOT NULL,
  job VARCHAR(100),
  computer VARCHAR(100),
  since DATETIME,
  PRIMARY KEY (connection_id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_swedish_ci;
