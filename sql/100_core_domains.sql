-- Domains that tables and the per-user work tables of the reports share.
-- Work tables declare their columns with these names, so their types must follow the
-- tables they copy from: an article code is as long as ARU.KOD, a document number as
-- FORGFEJ.BIZONYLAT, an article group as SZ_ACSOP1.KOD.

CREATE DOMAIN T_ARUKOD AS VARCHAR(15);

-- Quantities, prices and amounts. Work tables rely on new rows starting from 0.
CREATE DOMAIN TORT AS DOUBLE PRECISION DEFAULT 0;

CREATE DOMAIN T_BIZONYLAT AS VARCHAR(7);

CREATE DOMAIN T_CSOPORT1 AS VARCHAR(3);
CREATE DOMAIN T_ARUCSOP AS VARCHAR(3);

CREATE DOMAIN T_UGYFELKOD AS VARCHAR(7);

-- One-character yes/no switches: 'I' yes, 'N' no; NULL and '' count as no.
CREATE DOMAIN T_JEL AS VARCHAR(1);

-- Dates are kept as text "yyyy.mm.dd", times as "hh:nn:ss".
CREATE DOMAIN T_DATUM AS VARCHAR(10);
