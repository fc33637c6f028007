-- The sales plan: the base data of a closed year (one row per year, customer and article) and
-- the monthly plan percentages of a year. A site that plans adds these tables to its database
-- by hand (this folder is not part of a new database); the program shows its planning only
-- where TERV exists and never creates the tables itself. Amounts and
-- percentages are double precision: a year's sales of one customer easily pass what a
-- single-precision float holds to the fillér.
CREATE TABLE TERV_BAZIS (
  EV         VARCHAR(4) NOT NULL,
  UGYFEL     VARCHAR(7) NOT NULL,
  ARUKOD     T_ARUKOD NOT NULL,
  ARUFOCSOP  VARCHAR(3),
  ARUCSOPORT VARCHAR(3),
  ARBEV01 TORT, ARBEV02 TORT, ARBEV03 TORT, ARBEV04 TORT, ARBEV05 TORT, ARBEV06 TORT,
  ARBEV07 TORT, ARBEV08 TORT, ARBEV09 TORT, ARBEV10 TORT, ARBEV11 TORT, ARBEV12 TORT,
  ELABE01 TORT, ELABE02 TORT, ELABE03 TORT, ELABE04 TORT, ELABE05 TORT, ELABE06 TORT,
  ELABE07 TORT, ELABE08 TORT, ELABE09 TORT, ELABE10 TORT, ELABE11 TORT, ELABE12 TORT,
  CONSTRAINT PK_TERV_BAZIS PRIMARY KEY (EV, UGYFEL, ARUKOD)
);

CREATE TABLE TERV (
  EV         VARCHAR(4) NOT NULL,
  UGYFEL     VARCHAR(7) NOT NULL,
  ARUKOD     T_ARUKOD NOT NULL,
  ARUFOCSOP  VARCHAR(3),
  ARUCSOPORT VARCHAR(3),
  BEV01 TORT, BEV02 TORT, BEV03 TORT, BEV04 TORT, BEV05 TORT, BEV06 TORT,
  BEV07 TORT, BEV08 TORT, BEV09 TORT, BEV10 TORT, BEV11 TORT, BEV12 TORT,
  ART01 TORT, ART02 TORT, ART03 TORT, ART04 TORT, ART05 TORT, ART06 TORT,
  ART07 TORT, ART08 TORT, ART09 TORT, ART10 TORT, ART11 TORT, ART12 TORT,
  CONSTRAINT PK_TERV PRIMARY KEY (EV, UGYFEL, ARUKOD)
);
