-- Stock per article and warehouse, and stocktaking.

-- Quantities: RAKTARON (on hand) and the counters FOGLALVA (reserved), SZ_RENDELT
-- (ordered from suppliers), V_RENDELT (ordered by customers), IDEGEN (received, not yet
-- invoiced), UTONLEVO (shipped, not yet invoiced) follow the active document lines
-- (see the stock triggers); BIZONYITO is a quantity added to the opening one by hand.
-- Book figures of the working year: opening and closing quantity and value, moving
-- average cost, cost of goods sold, quantity sold beyond the book stock, and the year's
-- purchases, sales and other movements.
CREATE TABLE KESZLET (
  ARUKOD     T_ARUKOD NOT NULL,
  RAKTAR     VARCHAR(3) NOT NULL,
  RAKTARON   TORT,
  FOGLALVA   TORT,
  SZ_RENDELT TORT,
  V_RENDELT  TORT,
  IDEGEN     TORT,
  UTONLEVO   TORT,
  BIZONYITO  TORT,
  FOGYAS     TORT,
  FOGYASEEV  TORT,
  MINKESZLET TORT,
  NYITOMENNY TORT,
  NYITOERT   TORT,
  NYATLAGAR  TORT,
  ZAROMENNY  TORT,
  ZAROERT    TORT,
  ATLAGAR    TORT,
  ELABE      TORT,
  TULELAD    TORT,
  BESZMENNY  TORT,
  BESZERT    TORT,
  ELADMENNY  TORT,
  ELADERT    TORT,
  EGYEBMENNY TORT,
  EGYEBERT   TORT,
  ITTVAN     TORT,
  CONSTRAINT PK_KESZLET PRIMARY KEY (ARUKOD, RAKTAR)
);
CREATE INDEX KESZLET_RAKTAR ON KESZLET (RAKTAR);

-- One row per count of a warehouse; a warehouse has at most one open count (ALLAPOT
-- other than 'L').
CREATE TABLE LELVEZ (
  RAKTAR     VARCHAR(3) NOT NULL,
  FORDULONAP T_DATUM,
  TIPUS      VARCHAR(1),
  ALLAPOT    VARCHAR(1),
  LISTADATE  T_DATUM,
  LISTATIME  VARCHAR(8),
  LISTAZO    VARCHAR(3),
  KIERTEKELD T_DATUM,
  KIERTEKELT VARCHAR(8),
  KIERTEKELO VARCHAR(3),
  ATVEZETD   T_DATUM,
  ATVEZETT   VARCHAR(8),
  ATVEZETO   VARCHAR(3),
  SORSZAMTOL INTEGER,
  SORSZAMIG  INTEGER,
  SZAMOLAS   SMALLINT,
  SORREND    SMALLINT
);
CREATE INDEX LELVEZ_RAKTAR ON LELVEZ (RAKTAR, ALLAPOT);

-- Count tickets, found by their number.
CREATE TABLE LELTAR (
  BIZONYLAT  T_BIZONYLAT NOT NULL,
  RAKTAR     VARCHAR(3),
  ARUKOD     T_ARUKOD,
  MENNYISEG  DOUBLE PRECISION,
  ROGZITO    VARCHAR(3),
  MENNYISEG2 DOUBLE PRECISION,
  ROGZITO2   VARCHAR(3),
  MENNYISEG3 DOUBLE PRECISION,
  ROGZITO3   VARCHAR(3)
);
CREATE INDEX LELTAR_BIZONYLAT ON LELTAR (BIZONYLAT);
