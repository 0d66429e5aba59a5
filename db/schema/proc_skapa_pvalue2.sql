-- The divisor is the largest value, not the spread (largest minus smallest): a
-- start's class is its distance above the race's smallest value as a share of the
-- largest value.
-- A race with no ranking value at all has no class: the formula gives every start NULL.
-- A race whose largest value is 0 or below has nothing to divide by (strict mode makes
-- that an error inside an UPDATE), so every ranked start gets class 1 there.
-- Replaced, not kept, so a database made before takes the present form.
CREATE OR REPLACE PROCEDURE skapa_pvalue2(IN tvlid_no INT)
BEGIN
  DECLARE tmax DOUBLE;
  DECLARE tmin DOUBLE;
  SELECT MAX(pvalue), MIN(pvalue) INTO tmax, tmin FROM prog WHERE tvlid = tvlid_no;
  IF tmax IS NULL THEN
    UPDATE prog SET pvalue2 = NULL WHERE tvlid = tvlid_no;
  ELSEIF tmax <= 0 THEN
    UPDATE prog SET pvalue2 = IF(pvalue IS NULL, NULL, 1) WHERE tvlid = tvlid_no;
  ELSE
    UPDATE prog SET pvalue2 = TRUNCATE((pvalue - tmin) * 15.99 / tmax, 0) + 1 WHERE tvlid = tvlid_no;
  END IF;
END
