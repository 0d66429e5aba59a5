CREATE TABLE IF NOT EXISTS ramh (
  id INT NOT NULL,
  tvldag INT,
  nr SMALLINT,
  systemnr INT,
  PRIMARY KEY (id),
  INDEX ix_tvldag_nr (tvldag, nr)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_swedish_ci;

CREATE TABLE IF NOT EXISTS ram (
  id INT NOT NULL,
  ramid INT,
  avd SMALLINT,
  spar SMALLINT,
  PRIMARY KEY (id),
  INDEX ix_ramid_avd_spar (ramid, avd, spar)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_swedish_ci;

-- Eight guarded legs cover the longest game (V86).
CREATE TABLE IF NOT EXISTS ginst (
  id INT NOT NULL,
  ramid INT,
  A1 INT,
  B1 INT,
  C1 INT,
  D1 INT,
  E1 INT,
  F1 INT,
  G1 INT,
  A2 INT,
  B2 INT,
  C2 INT,
  D2 INT,
  E2 INT,
  F2 INT,
  G2 INT,
  A3 INT,
  B3 INT,
  C3 INT,
  D3 INT,
  E3 INT,
  F3 INT,
  G3 INT,
  A4 INT,
  B4 INT,
  C4 INT,
  D4 INT,
  E4 INT,
  F4 INT,
  G4 INT,
  A5 INT,
  B5 INT,
  C5 INT,
  D5 INT,
  E5 INT,
  F5 INT,
  G5 INT,
  A6 INT,
  B6 INT,
  C6 INT,
  D6 INT,
  E6 INT,
  F6 INT,
  G6 INT,
  A7 INT,
  B7 INT,
  C7 INT,
  D7 INT,
  E7 INT,
  F7 INT,
  G7 INT,
  A8 INT,
  B8 INT,
  C8 INT,
  D8 INT,
  E8 INT,
  F8 INT,
  G8 INT,
  PRIMARY KEY (id),
  INDEX ix_ramid (ramid)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_swedish_ci;

CREATE TABLE IF NOT EXISTS redu (
  nr INT NOT NULL,
  typ VARCHAR(10),
  konstr VARCHAR(15),
  garderade SMALLINT,
  osym SMALLINT,
  antkup SMALLINT,
  anta SMALLINT,
  antb SMALLINT,
  antc SMALLINT,
  antd SMALLINT,
  ante SMALLINT,
  antf SMALLINT,
  pris DOUBLE,
  vinst DOUBLE,
  utv SMALLINT,
  rf SMALLINT,
  PRIMARY KEY (nr)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_swedish_ci;

CREATE TABLE IF NOT EXISTS kup (
  id INT NOT NULL,
  nr INT,
  kupnr INT,
  gard1 VARCHAR(6),
  gard2 VARCHAR(6),
  gard3 VARCHAR(6),
  gard4 VARCHAR(6),
  gard5 VARCHAR(6),
  gard6 VARCHAR(6),
  gard7 VARCHAR(6),
  PRIMARY KEY (id),
  INDEX ix_nr_kupnr (nr, kupnr)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_swedish_ci;

CREATE TABLE IF NOT EXISTS garanti (
  id INT NOT NULL,
  systemnr INT,
  rad INT,
  beskr VARCHAR(40),
  PRIMARY KEY (id),
  INDEX ix_systemnr_rad (systemnr, rad)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_swedish_ci;

CREATE TABLE IF NOT EXISTS redurv (
  nr INT,
  typ VARCHAR(10),
  garderade SMALLINT,
  antkup SMALLINT,
  chans DOUBLE,
  INDEX ix_nr (nr)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_swedish_ci;

CREATE TABLE IF NOT EXISTS bonghuv (
  ramid INT NOT NULL,
  pris BIGINT,
  vinst BIGINT,
  ant7 INT,
  ant6 INT,
  ant5 INT,
  ant4 INT,
  inlavg DOUBLE,
  statistik SMALLINT,
  PRIMARY KEY (ramid)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_swedish_ci;

CREATE TABLE IF NOT EXISTS bong (
  id INT NOT NULL,
  kupnr INT,
  pris BIGINT,
  vinst BIGINT,
  ant8 INT UNSIGNED,
  ant7 INT,
  ant6 INT,
  ant5 INT,
  ant4 INT,
  bonghuvid INT,
  PRIMARY KEY (id),
  INDEX ix_bonghuvid (bonghuvid)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_swedish_ci;

CREATE TABLE IF NOT EXISTS bonglopp (
  id INT NOT NULL,
  bongid INT,
  lopp INT,
  n1 SMALLINT,
  n2 SMALLINT,
  n3 SMALLINT,
  n4 SMALLINT,
  n5 SMALLINT,
  n6 SMALLINT,
  n7 SMALLINT,
  n8 SMALLINT,
  n9 SMALLINT,
  n10 SMALLINT,
  n11 SMALLINT,
  n12 SMALLINT,
  n13 SMALLINT,
  n14 SMALLINT,
  n15 SMALLINT,
  r1 SMALLINT,
  r2 SMALLINT,
  n16 SMALLINT UNSIGNED,
  n17 SMALLINT UNSIGNED,
  n18 SMALLINT UNSIGNED,
  n19 SMALLINT UNSIGNED,
  n20 SMALLINT UNSIGNED,
  PRIMARY KEY (id),
  INDEX ix_bongid (bongid)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_swedish_ci;

CREATE TABLE IF NOT EXISTS spel (
  id INT,
  kupnr INT,
  avd INT,
  info VARCHAR(100),
  reserv VARCHAR(40),
  pris DOUBLE,
  INDEX ix_kupnr_avd (kupnr, avd)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_swedish_ci;

CREATE TABLE IF NOT EXISTS atghuv (
  id INT UNSIGNED NOT NULL DEFAULT 0,
  datum VARCHAR(10),
  bana VARCHAR(5),
  typ VARCHAR(3),
  tid VARCHAR(8),
  PRIMARY KEY (id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_swedish_ci;

CREATE TABLE IF NOT EXISTS atgkup (
  huvid INT UNSIGNED NOT NULL DEFAULT 0,
  couponid INT UNSIGNED NOT NULL DEFAULT 0,
  datum VARCHAR(10),
  marks1 VARCHAR(15),
  marks2 VARCHAR(15),
  stake INT UNSIGNED NOT NULL DEFAULT 0,
  PRIMARY KEY (huvid, couponid)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_swedish_ci;

CREATE TABLE IF NOT EXISTS slump (
  typ VARCHAR(1),
  nr SMALLINT,
  v75 DOUBLE,
  v5 DOUBLE,
  v86 DOUBLE,
  INDEX ix_typ_nr (typ, nr)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_swedish_ci;

CREATE TABLE IF NOT EXISTS mallhuv (
  nr INT NOT NULL,
  namn VARCHAR(30),
  beroende SMALLINT,
  antvar INT,
  anttvl INT NOT NULL DEFAULT 1,
  antal INT,
  PRIMARY KEY (nr)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_swedish_ci;

CREATE TABLE IF NOT EXISTS mallrad (
  mallnr INT NOT NULL,
  vnr INT NOT NULL,
  variabel VARCHAR(20),
  op VARCHAR(2),
  varde DOUBLE,
  PRIMARY KEY (mallnr, vnr)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_swedish_ci;

-- bana holds a combined two-track code such as S/Å, as the race-day chain does.
CREATE TABLE IF NOT EXISTS sqlurval (
  id INT NOT NULL,
  datum VARCHAR(10),
  bana VARCHAR(5),
  typ VARCHAR(4),
  mallnr INT,
  PRIMARY KEY (id),
  INDEX ix_datum_bana (datum, bana)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_swedish_ci;

-- namn is a horse name, as wide as in the horse register.
CREATE TABLE IF NOT EXISTS sqlurvegna (
  urvid INT NOT NULL,
  avd SMALLINT NOT NULL,
  spar SMALLINT NOT NULL,
  namn VARCHAR(50),
  PRIMARY KEY (urvid, avd, spar)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_swedish_ci;

CREATE TABLE IF NOT EXISTS sysmall (
  id INT,
  tvldagid INT,
  mallnr INT,
  INDEX ix_tvldagid (tvldagid)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_swedish_ci;
