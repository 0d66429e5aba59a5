-- Written by position from the second column by the race-day import; the names are as
-- wide as a race-day file delivers them.
CREATE TABLE IF NOT EXISTS kusk (
  nr INT NOT NULL,
  namn VARCHAR(50),
  atgkod VARCHAR(6),
  segrar INT,
  starter INT,
  proc SMALLINT,
  v75segrar INT,
  v75starter INT,
  v75proc SMALLINT,
  licens INT,
  kortnamn VARCHAR(50),
  hembana VARCHAR(5),
  PRIMARY KEY (nr),
  INDEX ix_atgkod (atgkod),
  INDEX ix_licens (licens),
  INDEX ix_namn (namn)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_swedish_ci;

-- Written by position from the third column by the race-day import. Names of trainers,
-- owners and stallions are as wide as a race-day file delivers them.
CREATE TABLE IF NOT EXISTS tranare (
  id INT NOT NULL,
  namn VARCHAR(80),
  segrar INT,
  starter INT,
  proc SMALLINT,
  PRIMARY KEY (id),
  INDEX ix_namn (namn)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_swedish_ci;

-- Written by position from the third column by the race-day import.
CREATE TABLE IF NOT EXISTS agare (
  id INT NOT NULL,
  namn VARCHAR(80),
  starter INT,
  segrar INT,
  proc SMALLINT,
  PRIMARY KEY (id),
  INDEX ix_namn (namn)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_swedish_ci;

-- Written by position from the third column by the race-day import.
CREATE TABLE IF NOT EXISTS hingst (
  id INT NOT NULL,
  namn VARCHAR(80),
  starter INT,
  segrar INT,
  proc SMALLINT,
  mstarter INT,
  msegrar INT,
  mproc SMALLINT,
  PRIMARY KEY (id),
  INDEX ix_namn (namn)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_swedish_ci;

CREATE TABLE IF NOT EXISTS ban (
  id INT NOT NULL,
  bankod VARCHAR(5),
  bana VARCHAR(30),
  avstand SMALLINT,
  segrar INT,
  starter INT,
  proc SMALLINT,
  PRIMARY KEY (id),
  INDEX ix_bankod (bankod)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_swedish_ci;

CREATE TABLE IF NOT EXISTS klass (
  kod VARCHAR(1) NOT NULL,
  namn VARCHAR(20),
  PRIMARY KEY (kod)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_swedish_ci;

-- Rows are inserted with values in column order and no column list: never reorder.
CREATE TABLE IF NOT EXISTS variab (
  id INT NOT NULL,
  namn VARCHAR(20),
  grans1 INT,
  grans2 INT,
  tkn VARCHAR(1),
  PRIMARY KEY (id),
  INDEX ix_namn (namn)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_swedish_ci;
