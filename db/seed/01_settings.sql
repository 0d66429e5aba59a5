INSERT IGNORE INTO parm (id, modell) VALUES
  (1, 'ZZZZ');

INSERT IGNORE INTO path (id, data, spel, script, html, xml, backup) VALUES
  (1, '', '', '', '', '', '');

-- beroende 1: a zero there would choose the time model. The other values are the ones the
-- program reads in place of an empty column anyway.
INSERT IGNORE INTO installning (id, beroende, bestatidantal, kuskdgr, mtidmaxfors, helptype, safety, mininsats, plvfaktor, overlagsen, progrank, sparlopp, startdgr) VALUES
  (1, 1, 6, 180, 0, 1, 1.0, 5, 1.0, 0.4, 0, 4, 180);

-- Bands A to D by ranking value (lower is better): A up to 1.5, B to 2.5, C to 4, D above.
-- Row 6 is the light yellow the race card marks with.
INSERT IGNORE INTO color (id, r, g, b, lb, ub) VALUES
  (0, 211, 214, 214, NULL, NULL),
  (1, 184, 233, 169, 0, 1.5),
  (2, 237, 252, 129, 1.5, 2.5),
  (3, 255, 214, 153, 2.5, 4),
  (4, 253, 181, 170, 4, 99),
  (5, 147, 135, 252, NULL, NULL),
  (6, 251, 253, 200, NULL, NULL);

INSERT IGNORE INTO vinsttid (id) VALUES
  (1);

INSERT IGNORE INTO berakdatum (id, tabell, tvlid) VALUES
  (1, 'Ägare', 0),
  (2, 'Kön och ålder', 0),
  (3, 'Banor', 0),
  (4, 'Hingstar', 0),
  (5, 'Hästarnas V75', 0),
  (6, 'Kuskar', 0),
  (7, 'Kuskar per bana', 0),
  (8, 'Spår', 0),
  (9, 'Tränare', 0),
  (10, 'Maskintider', 0),
  (11, 'Summor och kvadrater', 0);
