-- The log of the change scripts sent to the company's other sites and received from them:
-- one row per send ("E") or received file ("I"), named by the send identifier the sent
-- rows carry in their KULDID.
CREATE TABLE EXPORT2LOG (
  TIPUS    VARCHAR(1),   -- 'E' sent from here, 'I' received
  DATUM    T_DATUM,      -- 'yyyy.mm.dd'
  IDO      VARCHAR(8),   -- 'hh.nn.ss'
  KULDID   VARCHAR(7),
  FILENAME VARCHAR(60)   -- the script's name without its folder
);
CREATE INDEX EXPORT2LOG_KULDID ON EXPORT2LOG (KULDID);
