-- The stock card of the document lines: every line of an active document version with the
-- header columns the stock lists read. Only the active version of a modified document is
-- joined, so a document counts once however often it was changed.
CREATE VIEW KARTON (RAKTAR, ARUKOD, TIPUS, BIZONYLAT, VERZIO, TETELSOR, TELJKELT, MENNYISEG,
  NETTOAR, UGYFELKOD, UGYFELNEV, EV, ALAPBIZSZ, STORNOJEL) AS
SELECT S.RAKTAR, S.ARUKOD, F.TIPUS, F.BIZONYLAT, F.VERZIO, S.TETELSOR, F.TELJKELT,
  S.MENNYISEG, S.NETTOAR, F.UGYFELKOD, F.UGYFELNEV, F.EV, F.ALAPBIZSZ, F.STORNOJEL
FROM FORGFEJ F
JOIN FORGSOR S ON S.TIPUS = F.TIPUS AND S.BIZONYLAT = F.BIZONYLAT AND S.VERZIO = F.VERZIO
WHERE F.AKTIV = 'I';
