CREATE TABLE IF NOT EXISTS system (
  id INT NOT NULL AUTO_INCREMENT,
  datum DATETIME,
  tvldagid INT,
  maxrader BIGINT,
  kuponger INT,
  ranksummin INT,
  ranksummax INT,
  progrank SMALLINT DEFAULT 0,
  poengint VARCHAR(8),
  slh1 DOUBLE,
  slh2 DOUBLE,
  bel1 INT,
  bel2 INT,
  radmax DOUBLE,
  radmin DOUBLE,
  beroende INT DEFAULT 1,
  PRIMARY KEY (id),
  INDEX ix_tvldagid (tvldagid)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_swedish_ci;

CREATE TABLE IF NOT EXISTS systhuv (
  huvid INT NOT NULL,
  kup INT NOT NULL,
  rad BIGINT,
  kr DOUBLE,
  keep SMALLINT,
  modell VARCHAR(7),
  PRIMARY KEY (huvid, kup)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_swedish_ci;

CREATE TABLE IF NOT EXISTS systrad (
  huvid INT NOT NULL,
  kup INT NOT NULL,
  avd INT NOT NULL,
  N1 SMALLINT,
  N2 SMALLINT,
  N3 SMALLINT,
  N4 SMALLINT,
  N5 SMALLINT,
  N6 SMALLINT,
  N7 SMALLINT,
  N8 SMALLINT,
  N9 SMALLINT,
  N10 SMALLINT,
  N11 SMALLINT,
  N12 SMALLINT,
  N13 SMALLINT,
  N14 SMALLINT,
  N15 SMALLINT,
  R1 SMALLINT,
  R2 SMALLINT,
  N16 SMALLINT UNSIGNED,
  N17 SMALLINT UNSIGNED,
  N18 SMALLINT UNSIGNED,
  N19 SMALLINT UNSIGNED,
  N20 SMALLINT UNSIGNED,
  PRIMARY KEY (huvid, kup, avd)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_swedish_ci;

CREATE TABLE IF NOT EXISTS systram (
  id INT,
  huvid INT,
  typ VARCHAR(5),
  avd1 VARCHAR(2),
  avd2 VARCHAR(2),
  avd3 VARCHAR(2),
  avd4 VARCHAR(2),
  avd5 VARCHAR(2),
  avd6 VARCHAR(2),
  avd7 VARCHAR(2),
  avd8 VARCHAR(2),
  p1 DOUBLE,
  p2 DOUBLE,
  p3 DOUBLE,
  p4 DOUBLE,
  p5 DOUBLE,
  p6 DOUBLE,
  p7 DOUBLE,
  p8 DOUBLE,
  s1 INT,
  s2 INT,
  s3 INT,
  s4 INT,
  s5 INT,
  s6 INT,
  s7 INT,
  s8 INT UNSIGNED,
  r1 SMALLINT,
  r2 SMALLINT,
  r3 SMALLINT,
  r4 SMALLINT,
  r5 SMALLINT,
  r6 SMALLINT,
  r7 SMALLINT,
  r8 SMALLINT,
  ranktal DOUBLE,
  INDEX ix_huvid_typ (huvid, typ)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_swedish_ci;

CREATE TABLE IF NOT EXISTS systgar (
  huvid INT NOT NULL,
  cboxnr SMALLINT NOT NULL,
  cbox_ix SMALLINT,
  PRIMARY KEY (huvid, cboxnr)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_swedish_ci;

-- Horse and driver conditions are numbered each within their own kind, so the kind is part of the key.
CREATE TABLE IF NOT EXISTS systvillkor (
  systemid INT NOT NULL,
  huvid SMALLINT NOT NULL,
  subid SMALLINT NOT NULL,
  avd1 SMALLINT,
  avd2 SMALLINT,
  avd3 SMALLINT,
  avd4 SMALLINT,
  avd5 SMALLINT,
  avd6 SMALLINT,
  avd7 SMALLINT,
  avd8 SMALLINT UNSIGNED,
  typ VARCHAR(1) NOT NULL DEFAULT '',
  nr INT,
  namn VARCHAR(30),
  min SMALLINT,
  max SMALLINT,
  PRIMARY KEY (systemid, typ, huvid, subid)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_swedish_ci;

CREATE TABLE IF NOT EXISTS poengint (
  id INT NOT NULL,
  subid SMALLINT NOT NULL,
  avd1 CHAR(1),
  avd2 CHAR(1),
  avd3 CHAR(1),
  avd4 CHAR(1),
  avd5 CHAR(1),
  avd6 CHAR(1),
  avd7 CHAR(1),
  avd8 CHAR(1),
  pmin SMALLINT,
  pmax SMALLINT,
  PRIMARY KEY (id, subid)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_swedish_ci;

CREATE TABLE IF NOT EXISTS utvardering (
  id INT NOT NULL,
  datum1 VARCHAR(10),
  ranksummin INT,
  ranksummax INT,
  insats VARCHAR(15),
  maxhastar SMALLINT,
  spikant SMALLINT,
  spiktyp SMALLINT,
  PRIMARY KEY (id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_swedish_ci;

CREATE TABLE IF NOT EXISTS ek (
  datum DATE,
  bana VARCHAR(5),
  insats DOUBLE,
  ackinsats DOUBLE,
  ratt SMALLINT,
  a7 INT,
  a6 INT,
  a5 INT,
  a4 INT,
  vinst INT,
  resultat INT,
  utdelning INT,
  spikwinner SMALLINT,
  rs INT UNSIGNED,
  ramratt INT UNSIGNED,
  INDEX ix_datum_bana (datum, bana)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_swedish_ci;

CREATE TABLE IF NOT EXISTS ddoddshuv (
  tvldagid INT UNSIGNED NOT NULL DEFAULT 0,
  typ SMALLINT UNSIGNED NOT NULL DEFAULT 0,
  dd1ant SMALLINT UNSIGNED,
  dd2ant SMALLINT UNSIGNED,
  oms INT UNSIGNED,
  tid VARCHAR(5),
  PRIMARY KEY (tvldagid, typ)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_swedish_ci;

CREATE TABLE IF NOT EXISTS ddodds (
  tvldagid INT UNSIGNED NOT NULL DEFAULT 0,
  typ SMALLINT UNSIGNED NOT NULL DEFAULT 0,
  rad SMALLINT UNSIGNED NOT NULL DEFAULT 0,
  n1 INT UNSIGNED,
  n2 INT UNSIGNED,
  n3 INT UNSIGNED,
  n4 INT UNSIGNED,
  n5 INT UNSIGNED,
  n6 INT UNSIGNED,
  n7 INT UNSIGNED,
  n8 INT UNSIGNED,
  n9 INT UNSIGNED,
  n10 INT UNSIGNED,
  n11 INT UNSIGNED,
  n12 INT UNSIGNED,
  n13 INT UNSIGNED,
  n14 INT UNSIGNED,
  n15 INT UNSIGNED,
  a1 INT UNSIGNED,
  a2 INT UNSIGNED,
  a3 INT UNSIGNED,
  a4 INT UNSIGNED,
  a5 INT UNSIGNED,
  a6 INT UNSIGNED,
  a7 INT UNSIGNED,
  a8 INT UNSIGNED,
  a9 INT UNSIGNED,
  a10 INT UNSIGNED,
  a11 INT UNSIGNED,
  a12 INT UNSIGNED,
  a13 INT UNSIGNED,
  a14 INT UNSIGNED,
  a15 INT UNSIGNED,
  PRIMARY KEY (tvldagid, typ, rad)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_swedish_ci;

CREATE TABLE IF NOT EXISTS ddaishuv (
  tvldagid INT UNSIGNED NOT NULL DEFAULT 0,
  typ SMALLINT UNSIGNED NOT NULL DEFAULT 0,
  dd1ant SMALLINT UNSIGNED,
  dd2ant SMALLINT UNSIGNED,
  oms INT UNSIGNED,
  tid VARCHAR(5),
  PRIMARY KEY (tvldagid, typ)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_swedish_ci;

CREATE TABLE IF NOT EXISTS ddais (
  tvldagid INT UNSIGNED NOT NULL DEFAULT 0,
  typ SMALLINT UNSIGNED NOT NULL DEFAULT 0,
  rad SMALLINT UNSIGNED NOT NULL DEFAULT 0,
  n1 INT UNSIGNED,
  n2 INT UNSIGNED,
  n3 INT UNSIGNED,
  n4 INT UNSIGNED,
  n5 INT UNSIGNED,
  n6 INT UNSIGNED,
  n7 INT UNSIGNED,
  n8 INT UNSIGNED,
  n9 INT UNSIGNED,
  n10 INT UNSIGNED,
  n11 INT UNSIGNED,
  n12 INT UNSIGNED,
  n13 INT UNSIGNED,
  n14 INT UNSIGNED,
  n15 INT UNSIGNED,
  PRIMARY KEY (tvldagid, typ, rad)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_swedish_ci;

-- bana holds a combined two-track code such as S/Å, horse a full horse name, placering a two-digit place.
CREATE TABLE IF NOT EXISTS kelly (
  datum VARCHAR(10) NOT NULL,
  bana VARCHAR(5) NOT NULL,
  lopp SMALLINT NOT NULL DEFAULT 0,
  spar SMALLINT NOT NULL DEFAULT 0,
  rank SMALLINT UNSIGNED,
  avd SMALLINT UNSIGNED,
  typ VARCHAR(4),
  horse VARCHAR(50),
  placering VARCHAR(2),
  plvodds INT,
  atgodds INT,
  plv_p DOUBLE,
  atg_p DOUBLE,
  stake DOUBLE,
  kr DOUBLE,
  utd DOUBLE,
  kellycalc DOUBLE,
  spelad INT,
  PRIMARY KEY (datum, bana, lopp, spar)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_swedish_ci;

CREATE TABLE IF NOT EXISTS oddsbevak (
  id INT NOT NULL,
  datum VARCHAR(10),
  bana VARCHAR(5),
  typ VARCHAR(4),
  spelform VARCHAR(4),
  o_grans INT,
  p_grans INT,
  tabort VARCHAR(3),
  PRIMARY KEY (id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_swedish_ci;

CREATE TABLE IF NOT EXISTS oddslarm (
  tvlid INT NOT NULL,
  spar SMALLINT NOT NULL,
  dag VARCHAR(4),
  bana VARCHAR(5),
  odds1 INT,
  odds INT,
  procent DOUBLE,
  lopp SMALLINT,
  avd SMALLINT,
  tid DATETIME,
  ant INT,
  PRIMARY KEY (tvlid, spar)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_swedish_ci;

CREATE TABLE IF NOT EXISTS rshuv (
  id INT NOT NULL,
  datum1 VARCHAR(10),
  datum2 VARCHAR(10),
  PRIMARY KEY (id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_swedish_ci;

CREATE TABLE IF NOT EXISTS rsreg (
  id INT NOT NULL,
  vnr INT NOT NULL,
  medel DOUBLE,
  bvarde DOUBLE,
  PRIMARY KEY (id, vnr)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_swedish_ci;

CREATE TABLE IF NOT EXISTS rssum (
  id INT NOT NULL,
  nr INT NOT NULL,
  variabel DOUBLE,
  skattning DOUBLE,
  utdelning DOUBLE,
  PRIMARY KEY (id, nr)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_swedish_ci;

CREATE TABLE IF NOT EXISTS shhuv (
  id INT NOT NULL,
  datum1 VARCHAR(10),
  datum2 VARCHAR(10),
  A DOUBLE,
  R DOUBLE,
  PRIMARY KEY (id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_swedish_ci;

-- horse is a full horse name, tillagg a handicap of three digits (120), odds any stored odds.
CREATE TABLE IF NOT EXISTS progutskr (
  id INT,
  tvlid INT,
  horseid INT,
  horse VARCHAR(50),
  spar SMALLINT,
  verklspar SMALLINT,
  rank SMALLINT,
  pvalue DOUBLE,
  intakt INT,
  intaktii INT,
  tillagg VARCHAR(4),
  maskintid SMALLINT,
  tidbesta SMALLINT,
  odds VARCHAR(6),
  streck VARCHAR(4),
  plac VARCHAR(2),
  atgkod VARCHAR(6),
  INDEX ix_tvlid_spar (tvlid, spar)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_swedish_ci;

CREATE TABLE IF NOT EXISTS tvlutskr (
  id INT,
  datum VARCHAR(10),
  bana VARCHAR(5),
  lopp SMALLINT,
  division VARCHAR(25),
  typ VARCHAR(10),
  distans VARCHAR(25),
  anm VARCHAR(60),
  oddsstr VARCHAR(50),
  INDEX ix_id (id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_swedish_ci;

CREATE TABLE IF NOT EXISTS lopputskr (
  id INT,
  horseid INT,
  nr INT,
  lopp SMALLINT,
  beskrivning VARCHAR(80),
  kusk VARCHAR(50),
  bana VARCHAR(5),
  datum VARCHAR(12),
  spardist VARCHAR(12),
  placering VARCHAR(2),
  tid VARCHAR(6),
  odds VARCHAR(6),
  INDEX ix_horseid_nr (horseid, nr)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_swedish_ci;

CREATE TABLE IF NOT EXISTS inbmoten (
  id INT NOT NULL,
  datum VARCHAR(10),
  bana VARCHAR(5),
  lopp INT,
  horse VARCHAR(50),
  spar INT,
  kusk VARCHAR(6),
  odds VARCHAR(10),
  tid VARCHAR(6),
  plac VARCHAR(2),
  PRIMARY KEY (id),
  INDEX ix_datum_bana_lopp_spar (datum, bana, lopp, spar)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_swedish_ci;
