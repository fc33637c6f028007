-- Own company, sites, warehouses, cash desks, bank accounts, users, sessions, menu rights
-- and the number counters.

-- One row per validity date; the row in force is the one with the greatest MIKORTOL not
-- after today. Several switches are updated in every row at once (working year, number
-- mask, program version).
CREATE TABLE CEG (
  MIKORTOL          T_DATUM NOT NULL,
  KOD               VARCHAR(10),
  NEV               VARCHAR(60),
  IRSZAM            VARCHAR(10),
  VAROS             VARCHAR(40),
  UTCA              VARCHAR(60),
  TELEFON           VARCHAR(30),
  FAX               VARCHAR(30),
  EMAIL             VARCHAR(60),
  WWW               VARCHAR(60),
  ADOSZAM           VARCHAR(20),
  EUADOSZAM         VARCHAR(20),
  VPID              VARCHAR(20),
  GLN               VARCHAR(13),
  KISADOZO          T_JEL,
  EGYENIVALL        T_JEL,
  EV_NYSZAM         VARCHAR(20),
  EV_NEV            VARCHAR(60),
  SZEKHELY_IRSZAM   VARCHAR(10),
  SZEKHELY_VAROS    VARCHAR(40),
  SZEKHELY_KERULET  VARCHAR(10),
  SZEKHELY_KOZTER   VARCHAR(40),
  SZEKHELY_KOZJEL   VARCHAR(20),
  SZEKHELY_HSZ      VARCHAR(20),
  SZEKHELY_EP       VARCHAR(10),
  SZEKHELY_LH       VARCHAR(10),
  SZEKHELY_EM       VARCHAR(10),
  SZEKHELY_AJTO     VARCHAR(10),
  SZALLCIM          VARCHAR(120),
  BANKSZAMLA        VARCHAR(1),
  TELEPHELY         VARCHAR(3),
  RAKTAR            VARCHAR(3),
  PENZTARKOD        VARCHAR(1),
  AKTUALISEV        VARCHAR(4),
  ZARAS             T_DATUM,
  BIZSZMASK         VARCHAR(20),
  VERSION           VARCHAR(20),
  ARJOG             VARCHAR(10),
  UGYINTEZO         VARCHAR(50),
  UGYINTEL          VARCHAR(30),
  BEVGYAK           VARCHAR(30),
  INPUTPATH         VARCHAR(120),
  -- switches
  PENZTARAUT        T_JEL,
  KELLBEKI          T_JEL,
  KELLPKOD          T_JEL,
  BRASOLSPEC        T_JEL,
  LEHETMINUS        T_JEL,
  LEHETOLCSO        T_JEL,
  HITELKERET        T_JEL,
  VANRAKTAR         T_JEL,
  VANEKAER          T_JEL,
  VANKVTDIJ         T_JEL,
  VANESZLAASUM      T_JEL,
  RKOZIINAKTIV      T_JEL,
  MASOLATOS         T_JEL,
  STORNOREGI        T_JEL,
  SZAMLAPBIZ        T_JEL,
  KEREKITSOR        T_JEL,
  THELYINFO         T_JEL,
  NYOMTPELD         INTEGER,
  HELYESBITO        INTEGER,
  ELOLEGMOD         T_JEL,
  LELTARSZAM        INTEGER,
  NAVVERSION        VARCHAR(10),
  PENZATV_NEV       VARCHAR(60),
  KONYVELO_SZOFTVER VARCHAR(20),
  -- overdue debt limits of a customer: amounts and days
  TARTFT1           DOUBLE PRECISION,
  TARTNAP1          INTEGER,
  TARTFT2           DOUBLE PRECISION,
  TARTNAP2          INTEGER,
  -- decimals of amounts: sales/purchases, forint/currency, cash sales in forints
  KEREKERTHUF       INTEGER,
  KEREKERTKPHUF     INTEGER,
  KEREKBEHUF        INTEGER,
  KEREKERTDEV       INTEGER,
  KEREKBEDEV        INTEGER,
  -- update and upload servers; user names and passwords are kept scrambled by the program
  FTPHOST           VARCHAR(80),
  FTPUSERID         VARCHAR(80),
  FTPPWDID          VARCHAR(80),
  FTP_SERVER        VARCHAR(80),
  FTP_USER          VARCHAR(80),
  FTP_PASSWORD      VARCHAR(80),
  FTP_DFOLDER       VARCHAR(120),
  FTPUHOST          VARCHAR(80),
  FTPUUSERID        VARCHAR(80),
  FTPUPWDID         VARCHAR(80),
  FTPUFOLDER        VARCHAR(120),
  CONSTRAINT PK_CEG PRIMARY KEY (MIKORTOL)
);

-- Site codes are written into document numbers only through the site letter BETU.
CREATE TABLE SZ_THELY (
  KOD   VARCHAR(3) NOT NULL,
  NEV   VARCHAR(40),
  BETU  VARCHAR(1),
  CIM   VARCHAR(80),
  EMAIL VARCHAR(60),
  AKTIV T_JEL DEFAULT 'I',
  CONSTRAINT PK_SZ_THELY PRIMARY KEY (KOD)
);

CREATE TABLE SZ_RAKTAR (
  KOD         VARCHAR(3) NOT NULL,
  NEV         VARCHAR(40) NOT NULL,
  TELEPHELY   VARCHAR(3),
  UGYFELKOD   T_UGYFELKOD,
  HELYI       T_JEL,
  KESZLETKELL T_JEL,
  TAVOLLAT    T_JEL,
  BIZOMANYOSI T_JEL,
  KACAT       T_JEL,
  HALMOZNI    VARCHAR(3),
  ADATFILE    VARCHAR(120),
  AKTIV       T_JEL DEFAULT 'I',
  CONSTRAINT PK_SZ_RAKTAR PRIMARY KEY (KOD),
  CONSTRAINT FK_SZ_RAKTAR_THELY FOREIGN KEY (TELEPHELY) REFERENCES SZ_THELY (KOD)
    ON UPDATE CASCADE
);

CREATE TABLE SZ_PENZTAR (
  KOD       VARCHAR(1) NOT NULL,
  NEV       VARCHAR(30),
  MIKORTOL  T_DATUM,
  NYITO     DOUBLE PRECISION,
  DEVIZANEM VARCHAR(3),
  FO        T_JEL,
  AKTIV     T_JEL DEFAULT 'I',
  CONSTRAINT PK_SZ_PENZTAR PRIMARY KEY (KOD)
);

-- Own bank accounts.
CREATE TABLE SZ_BANKSZ (
  KOD        VARCHAR(1) NOT NULL,
  BANKNEV    VARCHAR(50),
  SZAMLASZAM VARCHAR(26),
  IBAN       VARCHAR(34),
  BIC        VARCHAR(11),
  DEVIZANEM  VARCHAR(3),
  NYITO      DOUBLE PRECISION,
  MIKORTOL   T_DATUM,
  SZLA       VARCHAR(10),
  AKTIV      T_JEL DEFAULT 'I',
  CONSTRAINT PK_SZ_BANKSZ PRIMARY KEY (KOD)
);

-- Users. JELSZO holds a salted password hash, never the password itself
-- ("pbkdf2-sha256$iterations$salt$hash", salt and hash in base64); the password is
-- hashed in capitals, as the login field types it.
CREATE TABLE SZ_JUZER (
  KOD     VARCHAR(3) NOT NULL,
  NEV     VARCHAR(20),
  NEV2    VARCHAR(50),
  JELSZO  VARCHAR(120),
  JOGOK   VARCHAR(20),
  AKTIV   T_JEL DEFAULT 'I',
  PENZTAR VARCHAR(1),
  RAKTAR  VARCHAR(3),
  EMAIL   VARCHAR(60),
  CONSTRAINT PK_SZ_JUZER PRIMARY KEY (KOD)
);

-- Sessions; a row is found by login name and login time.
CREATE TABLE JUZERLOG (
  NEV        VARCHAR(20),
  LOGINTIME  VARCHAR(19),
  LOGOUTTIME VARCHAR(19)
);
CREATE INDEX JUZERLOG_NEV ON JUZERLOG (NEV, LOGINTIME);

CREATE TABLE MENUK (
  FORM       VARCHAR(15) NOT NULL,
  MENUITEM   VARCHAR(60) NOT NULL,
  MEGNEVEZES VARCHAR(80),
  JOGOSULT   VARCHAR(10),
  CEGSPEC    VARCHAR(20),
  TELEPHELY  VARCHAR(10),
  SZINT      VARCHAR(12),
  SORREND    INTEGER,
  CONSTRAINT PK_MENUK PRIMARY KEY (FORM, MENUITEM)
);

-- Number counters per sequence, year and site. FOGLALT is the lock taken while a number
-- is drawn, "ÉV LEZÁRVA" once the year is closed.
CREATE TABLE SORSZAM (
  FAJTA     VARCHAR(10) NOT NULL,
  EV        VARCHAR(4) NOT NULL,
  TELEPHELY VARCHAR(3) NOT NULL,
  ELSO      INTEGER,
  UTOLSO    INTEGER,
  FOGLALT   VARCHAR(30),
  CONSTRAINT PK_SORSZAM PRIMARY KEY (FAJTA, EV, TELEPHELY)
);

-- The steps of a year-end closing that have finished, one row each, written in the step's
-- own transaction: a closing started again goes on after the last finished step and never
-- runs one twice. EV is the year being closed.
CREATE TABLE EVZARAS (
  EV     VARCHAR(4) NOT NULL,
  LEPES  SMALLINT NOT NULL,
  MIKOR  VARCHAR(19),
  JUZER  VARCHAR(10),
  CONSTRAINT PK_EVZARAS PRIMARY KEY (EV, LEPES)
);
