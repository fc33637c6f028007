-- The representative (képviselő) of a customer, as the audit data export names it beside the
-- buyer. A table of its own keyed by the customer code: the customer table is replicated to
-- the other sites through the change queue, which carries at most 83 columns of a row, and
-- these twelve columns would not fit beside the customer's own.
CREATE TABLE UGYFELPK (
  KOD           T_UGYFELKOD NOT NULL,
  PK_NEV        VARCHAR(60),
  PK_ADOSZAM    VARCHAR(20),
  PK_IRSZAM     VARCHAR(10),
  PK_VAROS      VARCHAR(50),
  PK_KERULET    VARCHAR(10),
  PK_KOZTER     VARCHAR(50),
  PK_KOZJEL     VARCHAR(20),
  PK_HSZ        VARCHAR(20),
  PK_EPULET     VARCHAR(10),
  PK_LEPCSOHAZ  VARCHAR(10),
  PK_EMELET     VARCHAR(10),
  PK_AJTO       VARCHAR(10),
  CONSTRAINT PK_UGYFELPK PRIMARY KEY (KOD)
);
