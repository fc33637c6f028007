-- Document types. A type's row steers entry, numbering, stock effect, book-stock
-- posting, finance and online reporting of its documents.
--   VEVOI / SZALLITOI / EGYEB   customer side / supplier side / other (stock movement)
--   KONYVELNI                   'I': booked into the book stock and the VAT records
--   TARTOZIK                    'I': the partner owes us (sale, return to a supplier,
--                               the sending side of a movement)
--   RKESZLET                    +1 / -1 / 0: effect on the quantity on hand
--   RKESZMEZO, MKESZLET         a further KESZLET quantity column and the sign with which
--                               the type's active lines count in it
--   KKESZLET                    +1 / -1 / 0: direction in the book stock
--   KODPARJA, PARCSINAL         paired type; 'S' transfer pair, 'G' assembly,
--                               'F' disassembly made when a document is stored
--   SORSZAM                     numbering sequence (SORSZAM.FAJTA)
--   PVALASZT/BVALASZT/KVALASZT  may be settled by cash desk / bank / offsetting
--   ELOJEL                      sign of a finance kind against the settled document
CREATE TABLE SZ_BIZTIP (
  KOD        VARCHAR(3) NOT NULL,
  NEV        VARCHAR(40),
  ROVIDNEV   VARCHAR(30),
  BETU       VARCHAR(1),
  SORSZAM    VARCHAR(10),
  NTIPUS     VARCHAR(2),
  DEFAULT_AR VARCHAR(10),
  DOSKOD3    VARCHAR(3),
  DEVIZANEM  VARCHAR(3),
  FIZMOD     VARCHAR(1),
  VEGSZOVEG  VARCHAR(60),
  KEPFILE    VARCHAR(120),
  VEVOI      T_JEL,
  SZALLITOI  T_JEL,
  EGYEB      T_JEL,
  KONYVELNI  T_JEL,
  TARTOZIK   T_JEL,
  NAVONLINE  T_JEL,
  AFAS       T_JEL,
  BELFOLDI   T_JEL,
  UNIOS      T_JEL,
  RKESZLET   SMALLINT DEFAULT 0,
  RKESZMEZO  VARCHAR(31),
  MKESZLET   INTEGER DEFAULT 0,
  KKESZLET   INTEGER DEFAULT 0,
  FOGYAS     T_JEL,
  KODPARJA   VARCHAR(3),
  PARCSINAL  VARCHAR(1),
  PVALASZT   T_JEL,
  BVALASZT   T_JEL,
  KVALASZT   T_JEL,
  FIX        T_JEL,
  VEGYES     T_JEL,
  ELOJEL     SMALLINT,
  SZUMJEL    SMALLINT,
  ATADNI     T_JEL,
  NTAXATAD   T_JEL,
  KONYVATAD  T_JEL,
  BANK       T_JEL,
  KOMPENZACI T_JEL,
  CONSTRAINT PK_SZ_BIZTIP PRIMARY KEY (KOD),
  -- The stock triggers and the stock rebuild both know these counters; another name
  -- would leave the counter unmaintained.
  CONSTRAINT CHK_SZ_BIZTIP_RKESZMEZO CHECK (RKESZMEZO IS NULL OR
    TRIM(RKESZMEZO) IN ('', 'FOGLALVA', 'SZ_RENDELT', 'V_RENDELT', 'IDEGEN', 'UTONLEVO'))
);
