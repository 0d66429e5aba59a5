CREATE TABLE IF NOT EXISTS utd (
  id INT NOT NULL,
  ratt8 INT,
  ratt7 INT,
  ratt6 INT,
  ratt5 INT,
  ratt4 INT,
  progv1 DOUBLE,
  progv2 DOUBLE,
  progv3 DOUBLE,
  progv4 DOUBLE,
  progv5 DOUBLE,
  progv6 DOUBLE,
  progv7 DOUBLE,
  progv8 DOUBLE,
  rank1 SMALLINT,
  rank2 SMALLINT,
  rank3 SMALLINT,
  rank4 SMALLINT,
  rank5 SMALLINT,
  rank6 SMALLINT,
  rank7 SMALLINT,
  rank8 SMALLINT,
  vinnare1 SMALLINT,
  vinnare2 SMALLINT,
  vinnare3 SMALLINT,
  vinnare4 SMALLINT,
  vinnare5 SMALLINT,
  vinnare6 SMALLINT,
  vinnare7 SMALLINT,
  vinnare8 SMALLINT,
  odds1 INT,
  odds2 INT,
  odds3 INT,
  odds4 INT,
  odds5 INT,
  odds6 INT,
  odds7 INT,
  odds8 INT,
  streck1 SMALLINT,
  streck2 SMALLINT,
  streck3 SMALLINT,
  streck4 SMALLINT,
  streck5 SMALLINT,
  streck6 SMALLINT,
  streck7 SMALLINT,
  streck8 SMALLINT,
  datum DATETIME NOT NULL,
  bana VARCHAR(5),
  plats1 SMALLINT,
  plats2 SMALLINT,
  plats3 SMALLINT,
  plats4 SMALLINT,
  plats5 SMALLINT,
  plats6 SMALLINT,
  plats7 SMALLINT,
  plats8 SMALLINT,
  typ VARCHAR(4),
  PRIMARY KEY (id),
  INDEX ix_datum_bana (datum, bana)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_swedish_ci;

CREATE TABLE IF NOT EXISTS pris (
  tvlid INT NOT NULL,
  typ SMALLINT NOT NULL,
  pris1 INT,
  pris2 INT,
  pris3 INT,
  pris4 INT,
  pris5 INT,
  pris6 INT,
  pris7 INT,
  pris8 INT,
  PRIMARY KEY (tvlid, typ)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_swedish_ci;

CREATE TABLE IF NOT EXISTS odds (
  id INT NOT NULL,
  tvlid INT,
  kr INT,
  tid VARCHAR(5),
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
  n16 SMALLINT,
  n17 SMALLINT,
  n18 SMALLINT,
  n19 SMALLINT,
  n20 SMALLINT,
  PRIMARY KEY (id),
  INDEX ix_tvlid_kr (tvlid, kr)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_swedish_ci;

CREATE TABLE IF NOT EXISTS struken (
  progid INT NOT NULL,
  tvlid INT,
  horseid INT,
  spar SMALLINT,
  stryktid DATETIME,
  PRIMARY KEY (progid),
  INDEX ix_tvlid (tvlid)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_swedish_ci;

-- Rows are inserted with values in column order and no column list: never reorder.
CREATE TABLE IF NOT EXISTS kuskbyte (
  tvlid INT,
  spar SMALLINT,
  kusk INT,
  atgkod VARCHAR(6),
  fgkusk INT,
  INDEX ix_tvlid_spar (tvlid, spar)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_swedish_ci;

-- Rows are inserted with values in column order and no column list: never reorder.
-- bana holds a combined two-track code such as S/Å, as the race-day chain does.
CREATE TABLE IF NOT EXISTS stopphuv (
  datum VARCHAR(10) NOT NULL,
  bana VARCHAR(5) NOT NULL,
  tid VARCHAR(5),
  PRIMARY KEY (datum, bana)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_swedish_ci;

CREATE TABLE IF NOT EXISTS stoppspel (
  tvlid INT NOT NULL,
  spar SMALLINT NOT NULL,
  pvalue DOUBLE,
  tidsrank DOUBLE,
  horseid INT DEFAULT 0,
  PRIMARY KEY (tvlid, spar)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_swedish_ci;

CREATE TABLE IF NOT EXISTS notering (
  id INT NOT NULL,
  horseid INT,
  tvlid INT,
  anm VARCHAR(80),
  PRIMARY KEY (id),
  INDEX ix_horseid_tvlid (horseid, tvlid)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_swedish_ci;

CREATE TABLE IF NOT EXISTS kommentar (
  id INT NOT NULL,
  tvlid INT,
  kommid SMALLINT,
  spar SMALLINT,
  anm VARCHAR(60),
  plac VARCHAR(2),
  PRIMARY KEY (id),
  INDEX ix_tvlid (tvlid)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_swedish_ci;

CREATE TABLE IF NOT EXISTS kommreg (
  nr INT NOT NULL,
  kommentar VARCHAR(60),
  sort SMALLINT,
  antal INT,
  vinster INT,
  ackvinstodds INT,
  proc DOUBLE,
  plats INT,
  plac INT,
  snittodds DOUBLE,
  vinstkr DOUBLE,
  vinstkrsort SMALLINT,
  totantal INT,
  totvinster INT,
  totproc SMALLINT,
  kommentar1 VARCHAR(60),
  kommentar2 VARCHAR(60),
  PRIMARY KEY (nr),
  INDEX ix_totproc (totproc)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_swedish_ci;

CREATE TABLE IF NOT EXISTS kommstat (
  id INT NOT NULL,
  tvlid INT,
  spar SMALLINT,
  kommid INT,
  typ SMALLINT,
  varde INT,
  plac VARCHAR(2),
  odds INT,
  numplac INT,
  PRIMARY KEY (id),
  INDEX ix_tvlid_typ (tvlid, typ),
  INDEX ix_kommid (kommid)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_swedish_ci;
