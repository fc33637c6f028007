-- The packaging an article is sold in, for the environmental product-fee statement: any number
-- of packaging types per article with their weight per unit of the article.

CREATE TABLE SZ_CSOMTIP (
  KOD  VARCHAR(3) NOT NULL,
  NEV  VARCHAR(30),
  CONSTRAINT PK_SZ_CSOMTIP PRIMARY KEY (KOD)
);

CREATE TABLE ARU_CSOM (
  ARUKOD   T_ARUKOD NOT NULL,
  CSOMKOD  VARCHAR(3) NOT NULL,
  KG       DOUBLE PRECISION DEFAULT 0,
  CONSTRAINT PK_ARU_CSOM PRIMARY KEY (ARUKOD, CSOMKOD)
);
