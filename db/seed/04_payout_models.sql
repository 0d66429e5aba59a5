-- Payout for all correct = A * e^(R * S), S the sum of the bet shares of a row as fractions.
-- Nothing in the program fits these: they are rough starting estimates (a row of 5 % outsiders
-- pays far more than a row of favourites) for the user to replace with values fitted on real payouts.
INSERT IGNORE INTO shhuv (id, A, R) VALUES
  (1, 6000000, -2.9),
  (2, 2300000, -3.1),
  (3, 400000, -3.3),
  (4, 150000, -3.3),
  (5, 30000, -3.5),
  (6, 5000, -3.0);
