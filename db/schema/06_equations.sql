-- The equation file ekvgrp.skv is read back by position: never reorder, only append.
CREATE TABLE IF NOT EXISTS ekvgrp (
  id INT NOT NULL,
  namn VARCHAR(30),
  PRIMARY KEY (id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_swedish_ci;

-- The equation file mlr.skv is read back by position: never reorder, only append.
CREATE TABLE IF NOT EXISTS mlr (
  id INT NOT NULL,
  typ SMALLINT,
  startsatt VARCHAR(1),
  distans VARCHAR(1),
  division VARCHAR(1),
  bana VARCHAR(5),
  antal INT,
  bortfall INT,
  fvarde DOUBLE,
  datum DATE,
  berakfromdatum DATE,
  bortdivision VARCHAR(10),
  bortutdelning INT,
  ekvgrp INT,
  antlopp INT,
  snittodds DOUBLE,
  beraktomdatum DATE,
  dagensdatum SMALLINT,
  berakar SMALLINT,
  antplats INT,
  platsodds DOUBLE,
  PRIMARY KEY (id),
  INDEX ix_ekvation (ekvgrp, typ, startsatt, distans, division, bana, bortdivision)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_swedish_ci;

-- The equation file mlrrad.skv is read back by position: never reorder, only append.
CREATE TABLE IF NOT EXISTS mlrrad (
  id INT NOT NULL,
  mlrid INT,
  varid SMALLINT,
  proc VARCHAR(1),
  medel DOUBLE,
  bvarde DOUBLE,
  varians DOUBLE,
  tvarde DOUBLE,
  sign VARCHAR(3),
  manuell VARCHAR(1),
  PRIMARY KEY (id),
  UNIQUE INDEX ix_mlrid_varid_proc (mlrid, varid, proc)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_swedish_ci;

CREATE TABLE IF NOT EXISTS vinnare (
  mlrid INT,
  tvlid INT,
  spar SMALLINT,
  INDEX ix_mlrid (mlrid)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_swedish_ci;

CREATE TABLE IF NOT EXISTS winest (
  mlrid INT NOT NULL,
  rank SMALLINT NOT NULL,
  ant INT,
  vinnare INT,
  procent DOUBLE,
  odds INT,
  PRIMARY KEY (mlrid, rank)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_swedish_ci;

CREATE TABLE IF NOT EXISTS tvlmlr (
  id INT NOT NULL,
  typ SMALLINT,
  tvlid INT,
  varid INT,
  proc VARCHAR(1),
  medel DOUBLE,
  bvarde DOUBLE,
  PRIMARY KEY (id),
  INDEX ix_typ_tvlid (typ, tvlid)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_swedish_ci;

CREATE TABLE IF NOT EXISTS optvar (
  id INT NOT NULL,
  varid INT,
  proc VARCHAR(1),
  PRIMARY KEY (id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_swedish_ci;

CREATE TABLE IF NOT EXISTS opttest (
  id INT,
  varid INT,
  proc VARCHAR(1),
  INDEX ix_id (id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_swedish_ci;

CREATE TABLE IF NOT EXISTS optres (
  id INT NOT NULL,
  mlrid INT,
  varid INT,
  proc VARCHAR(1),
  sign VARCHAR(1),
  fvarde DOUBLE,
  rank DOUBLE,
  ranktal DOUBLE,
  vinnare DOUBLE,
  antvinnare INT,
  antlopp INT,
  snittodds DOUBLE,
  antplats INT,
  platsodds DOUBLE,
  PRIMARY KEY (id),
  INDEX ix_mlrid (mlrid)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_swedish_ci;

CREATE TABLE IF NOT EXISTS optval (
  mlrid INT NOT NULL,
  nr INT NOT NULL,
  varid INT,
  proc VARCHAR(2),
  vinnare INT,
  vinnarproc DOUBLE,
  fvarde DOUBLE,
  PRIMARY KEY (mlrid, nr)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_swedish_ci;
