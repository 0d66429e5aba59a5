CREATE TABLE IF NOT EXISTS tvlsum (
  id INT NOT NULL,
  s1 INT,
  s2 INT,
  s3 INT,
  s4 INT,
  s5 INT,
  s6 INT,
  s7 INT,
  s8 INT,
  s9 INT,
  s10 INT,
  s11 INT,
  s12 INT,
  s13 INT,
  s14 INT,
  s15 INT,
  s16 INT,
  s17 INT,
  s18 INT,
  s19 INT,
  s20 INT,
  s21 INT,
  s22 INT,
  s23 INT,
  s24 INT,
  s25 INT,
  s26 INT,
  s27 INT,
  s28 INT,
  s29 INT,
  s30 INT,
  s31 INT,
  s32 INT,
  s33 INT,
  s34 INT,
  s35 INT,
  s36 INT,
  s37 INT,
  s38 INT,
  s39 INT,
  s40 INT,
  s41 INT,
  s42 INT,
  s43 INT,
  s44 INT,
  s45 INT,
  s46 INT,
  s47 INT,
  s48 INT,
  s49 INT,
  s50 INT,
  s51 INT,
  s52 INT,
  s53 INT,
  s54 INT,
  s55 INT,
  s56 INT,
  s57 INT,
  s58 INT,
  s59 INT,
  s60 INT,
  s61 INT,
  s62 INT,
  s63 INT,
  s64 INT,
  s65 INT,
  s66 INT,
  s67 INT,
  s68 INT,
  s69 INT,
  s70 INT,
  s71 INT,
  s72 INT,
  s73 INT,
  s74 INT,
  s75 INT,
  s76 INT UNSIGNED,
  s77 INT UNSIGNED,
  s78 INT UNSIGNED,
  s79 INT UNSIGNED,
  s80 INT UNSIGNED,
  s81 INT UNSIGNED,
  s82 INT UNSIGNED,
  s83 INT UNSIGNED,
  s84 INT UNSIGNED,
  s85 INT,
  s86 INT,
  s87 INT,
  s88 INT,
  s89 INT,
  s90 INT,
  s91 INT,
  s92 INT,
  s93 INT UNSIGNED,
  s94 INT UNSIGNED,
  s95 INT UNSIGNED,
  s96 INT UNSIGNED,
  s97 INT UNSIGNED,
  s98 INT UNSIGNED,
  s99 INT UNSIGNED,
  PRIMARY KEY (id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_swedish_ci;

-- Sums of squares (bet counts, earnings) pass the 32-bit range, which strict mode would refuse.
CREATE TABLE IF NOT EXISTS tvlkva (
  id INT NOT NULL,
  s1 BIGINT,
  s2 BIGINT,
  s3 BIGINT,
  s4 BIGINT,
  s5 BIGINT,
  s6 BIGINT,
  s7 BIGINT,
  s8 BIGINT,
  s9 BIGINT,
  s10 BIGINT,
  s11 BIGINT,
  s12 BIGINT,
  s13 BIGINT,
  s14 BIGINT,
  s15 BIGINT,
  s16 BIGINT,
  s17 BIGINT,
  s18 BIGINT,
  s19 BIGINT,
  s20 BIGINT,
  s21 BIGINT,
  s22 BIGINT,
  s23 BIGINT,
  s24 BIGINT,
  s25 BIGINT,
  s26 BIGINT,
  s27 BIGINT,
  s28 BIGINT,
  s29 BIGINT,
  s30 BIGINT,
  s31 BIGINT,
  s32 BIGINT,
  s33 BIGINT,
  s34 BIGINT,
  s35 BIGINT,
  s36 BIGINT,
  s37 BIGINT,
  s38 BIGINT,
  s39 BIGINT,
  s40 BIGINT,
  s41 BIGINT,
  s42 BIGINT,
  s43 BIGINT,
  s44 BIGINT,
  s45 BIGINT,
  s46 BIGINT,
  s47 BIGINT,
  s48 BIGINT,
  s49 BIGINT,
  s50 BIGINT,
  s51 BIGINT,
  s52 BIGINT,
  s53 BIGINT,
  s54 BIGINT,
  s55 BIGINT,
  s56 BIGINT,
  s57 BIGINT,
  s58 BIGINT,
  s59 BIGINT,
  s60 BIGINT,
  s61 BIGINT,
  s62 BIGINT,
  s63 BIGINT,
  s64 BIGINT,
  s65 BIGINT,
  s66 BIGINT,
  s67 BIGINT,
  s68 BIGINT,
  s69 BIGINT,
  s70 BIGINT,
  s71 BIGINT,
  s72 BIGINT,
  s73 BIGINT,
  s74 BIGINT,
  s75 BIGINT,
  s76 BIGINT UNSIGNED,
  s77 BIGINT UNSIGNED,
  s78 BIGINT UNSIGNED,
  s79 BIGINT UNSIGNED,
  s80 BIGINT UNSIGNED,
  s81 BIGINT UNSIGNED,
  s82 BIGINT UNSIGNED,
  s83 BIGINT UNSIGNED,
  s84 BIGINT UNSIGNED,
  s85 BIGINT,
  s86 BIGINT,
  s87 BIGINT,
  s88 BIGINT,
  s89 BIGINT,
  s90 BIGINT,
  s91 BIGINT,
  s92 BIGINT,
  s93 BIGINT UNSIGNED,
  s94 BIGINT UNSIGNED,
  s95 BIGINT UNSIGNED,
  s96 BIGINT UNSIGNED,
  s97 BIGINT UNSIGNED,
  s98 BIGINT UNSIGNED,
  s99 BIGINT UNSIGNED,
  PRIMARY KEY (id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_swedish_ci;

CREATE TABLE IF NOT EXISTS berakdatum (
  id INT NOT NULL,
  tabell VARCHAR(30),
  datum VARCHAR(10),
  bana VARCHAR(5),
  tvlid INT,
  PRIMARY KEY (id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_swedish_ci;

CREATE TABLE IF NOT EXISTS spar (
  id INT NOT NULL,
  bana VARCHAR(5),
  startsatt VARCHAR(1),
  distans VARCHAR(1),
  tillagg SMALLINT,
  spar SMALLINT,
  segrar INT,
  starter INT,
  proc SMALLINT,
  PRIMARY KEY (id),
  UNIQUE INDEX ix_bana_startsatt_distans_tillagg_spar (bana, startsatt, distans, tillagg, spar)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_swedish_ci;

CREATE TABLE IF NOT EXISTS sparklass (
  id INT NOT NULL,
  klass CHAR(1),
  startsatt CHAR(1),
  distans CHAR(1),
  tillagg SMALLINT,
  spar SMALLINT,
  segrar INT,
  starter INT,
  proc SMALLINT,
  PRIMARY KEY (id),
  INDEX ix_klass_startsatt_distans_tillagg_spar (klass, startsatt, distans, tillagg, spar)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_swedish_ci;

-- procent keeps its decimals: the front/back array rounds ten times the percent.
CREATE TABLE IF NOT EXISTS framspar (
  id INT NOT NULL,
  typ VARCHAR(4),
  startsatt VARCHAR(1),
  spar VARCHAR(1),
  starter INT,
  segrar INT,
  procent DOUBLE,
  PRIMARY KEY (id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_swedish_ci;

-- Rows are inserted with values in column order and no column list: never reorder.
CREATE TABLE IF NOT EXISTS kuskban (
  id INT NOT NULL,
  bana VARCHAR(5),
  kusk INT,
  segrar INT,
  starter INT,
  proc SMALLINT,
  PRIMARY KEY (id),
  INDEX ix_kusk_bana (kusk, bana)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_swedish_ci;

CREATE TABLE IF NOT EXISTS age (
  sex VARCHAR(1) NOT NULL,
  alder SMALLINT NOT NULL,
  segrar INT,
  starter INT,
  proc SMALLINT,
  PRIMARY KEY (sex, alder)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_swedish_ci;

CREATE TABLE IF NOT EXISTS galopp (
  ant INT NOT NULL,
  segrar INT,
  starter INT,
  procent SMALLINT,
  PRIMARY KEY (ant)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_swedish_ci;

CREATE TABLE IF NOT EXISTS raka (
  ant SMALLINT NOT NULL,
  segrar INT,
  starter INT,
  proc SMALLINT,
  PRIMARY KEY (ant)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_swedish_ci;

CREATE TABLE IF NOT EXISTS uppehall (
  ant SMALLINT NOT NULL,
  segrar INT,
  starter INT,
  proc SMALLINT,
  PRIMARY KEY (ant)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_swedish_ci;

CREATE TABLE IF NOT EXISTS vpla (
  id INT UNSIGNED NOT NULL DEFAULT 0,
  rank SMALLINT UNSIGNED NOT NULL DEFAULT 0,
  ant INT,
  vinnare INT UNSIGNED,
  proc DOUBLE,
  odds INT UNSIGNED,
  PRIMARY KEY (id, rank)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_swedish_ci;

CREATE TABLE IF NOT EXISTS vinsttid (
  id INT NOT NULL,
  datum1 VARCHAR(10),
  datum2 VARCHAR(10),
  antal INT,
  PRIMARY KEY (id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_swedish_ci;

CREATE TABLE IF NOT EXISTS winp2huv (
  typ VARCHAR(3) NOT NULL,
  datum1 VARCHAR(10),
  datum2 VARCHAR(10),
  PRIMARY KEY (typ)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_swedish_ci;

CREATE TABLE IF NOT EXISTS winp2 (
  typ VARCHAR(3) NOT NULL,
  rank INT NOT NULL,
  ant INT,
  vinnare INT,
  procent DOUBLE,
  odds INT,
  PRIMARY KEY (typ, rank)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_swedish_ci;

CREATE TABLE IF NOT EXISTS rsumstat (
  id INT UNSIGNED NOT NULL DEFAULT 0,
  typ SMALLINT,
  ranksum INT,
  rader INT,
  pris INT,
  vinst INT,
  PRIMARY KEY (id),
  INDEX ix_typ (typ)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_swedish_ci;

CREATE TABLE IF NOT EXISTS abcd (
  id INT NOT NULL,
  bongid INT,
  typ VARCHAR(1),
  modell VARCHAR(5),
  startera INT,
  segrara INT,
  proca SMALLINT,
  starterb INT,
  segrarb INT,
  procb SMALLINT,
  starterc INT,
  segrarc INT,
  procc SMALLINT,
  starterd INT,
  segrard INT,
  procd SMALLINT,
  rank INT,
  ranktal INT,
  rank1 INT,
  rank2 INT,
  rank3 INT,
  rank4 INT,
  rank5 INT,
  rankovriga INT,
  PRIMARY KEY (id),
  INDEX ix_typ_modell (typ, modell)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_swedish_ci;

-- namn is as wide as the trainer register it is copied from.
CREATE TABLE IF NOT EXISTS tranare2 (
  id INT UNSIGNED NOT NULL DEFAULT 0,
  namn VARCHAR(80),
  segrar INT,
  starter INT,
  proc DOUBLE,
  PRIMARY KEY (id),
  INDEX ix_namn (namn)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_swedish_ci;

CREATE TABLE IF NOT EXISTS omr (
  id INT NOT NULL,
  typ VARCHAR(1),
  dist VARCHAR(1),
  varde DOUBLE,
  PRIMARY KEY (id),
  INDEX ix_typ_dist (typ, dist)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_swedish_ci;

CREATE TABLE IF NOT EXISTS omrspar (
  id INT NOT NULL,
  typ VARCHAR(4),
  dist SMALLINT,
  spar SMALLINT,
  varde DOUBLE,
  tid DOUBLE,
  segerp DOUBLE,
  PRIMARY KEY (id),
  INDEX ix_typ_dist_spar (typ, dist, spar)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_swedish_ci;

CREATE TABLE IF NOT EXISTS mtid (
  id INT NOT NULL,
  datum DATE,
  bana VARCHAR(5),
  lopp SMALLINT,
  senaste DOUBLE,
  besta DOUBLE,
  PRIMARY KEY (id),
  UNIQUE KEY ix_datum_bana_lopp (datum, bana, lopp)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_swedish_ci;

CREATE TABLE IF NOT EXISTS mtidchg (
  id INT NOT NULL,
  mtid SMALLINT,
  fgmtid SMALLINT,
  PRIMARY KEY (id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_swedish_ci;

CREATE TABLE IF NOT EXISTS utlmtid (
  horseid INT NOT NULL,
  datum VARCHAR(10) NOT NULL,
  bana VARCHAR(5) NOT NULL,
  lopp SMALLINT NOT NULL,
  mtid INT,
  PRIMARY KEY (horseid, datum, bana, lopp)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_swedish_ci;
