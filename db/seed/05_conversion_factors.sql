-- The 32 time-conversion factors the conversion-factor window edits: volt, auto,
-- slightly heavy, heavy, break and handicap 20, 40, 60 m, each at the four distance
-- classes. Factor 1 is what a conversion uses where a row is missing. A row is added
-- only where its pair of typ and dist is missing, under the next free ids, so that a
-- database made before these rows were seeded gets them on open as well.
INSERT INTO omr (id, typ, dist, varde)
SELECT (SELECT COALESCE(MAX(id), 0) FROM omr) + ROW_NUMBER() OVER (ORDER BY p.nr), p.typ, p.dist, 1
FROM (
  SELECT 1 AS nr, 'V' AS typ, '1' AS dist
  UNION ALL SELECT 2, 'V', '2'
  UNION ALL SELECT 3, 'V', '3'
  UNION ALL SELECT 4, 'V', '4'
  UNION ALL SELECT 5, 'A', '1'
  UNION ALL SELECT 6, 'A', '2'
  UNION ALL SELECT 7, 'A', '3'
  UNION ALL SELECT 8, 'A', '4'
  UNION ALL SELECT 9, 'N', '1'
  UNION ALL SELECT 10, 'N', '2'
  UNION ALL SELECT 11, 'N', '3'
  UNION ALL SELECT 12, 'N', '4'
  UNION ALL SELECT 13, 'T', '1'
  UNION ALL SELECT 14, 'T', '2'
  UNION ALL SELECT 15, 'T', '3'
  UNION ALL SELECT 16, 'T', '4'
  UNION ALL SELECT 17, 'G', '1'
  UNION ALL SELECT 18, 'G', '2'
  UNION ALL SELECT 19, 'G', '3'
  UNION ALL SELECT 20, 'G', '4'
  UNION ALL SELECT 21, '1', '1'
  UNION ALL SELECT 22, '1', '2'
  UNION ALL SELECT 23, '1', '3'
  UNION ALL SELECT 24, '1', '4'
  UNION ALL SELECT 25, '2', '1'
  UNION ALL SELECT 26, '2', '2'
  UNION ALL SELECT 27, '2', '3'
  UNION ALL SELECT 28, '2', '4'
  UNION ALL SELECT 29, '3', '1'
  UNION ALL SELECT 30, '3', '2'
  UNION ALL SELECT 31, '3', '3'
  UNION ALL SELECT 32, '3', '4'
) p
WHERE NOT EXISTS (SELECT 1 FROM omr o WHERE o.typ = p.typ AND o.dist = p.dist);
