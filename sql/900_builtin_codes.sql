-- Built-in rows of the code tables: what a Hungarian trading company needs on its first
-- day. Codes that the program tests by value are marked; the rest may be edited.

-- VAT codes. The standard rate's code "27" is the program's default; the older standard
-- rates chain to it through MILETT so that documents of earlier periods keep their rate.
-- "00" zero rate (export, intra-Community supply), "NA" outside the scope of VAT, "FA"
-- reverse charge (both tested by the program), "AM" exempt small taxpayer.
INSERT INTO SZ_ADO (KOD, NEV, ERTEK, DATUMTOL, DATUMIG, MILETT, KATEGORIA) VALUES ('20', 'Általános kulcs 20%', 0.20, '2006.09.01', '2009.06.30', '25', 'S');
INSERT INTO SZ_ADO (KOD, NEV, ERTEK, DATUMTOL, DATUMIG, MILETT, KATEGORIA) VALUES ('25', 'Általános kulcs 25%', 0.25, '2009.07.01', '2011.12.31', '27', 'S');
INSERT INTO SZ_ADO (KOD, NEV, ERTEK, DATUMTOL, DATUMIG, MILETT, KATEGORIA) VALUES ('27', 'Általános kulcs 27%', 0.27, '2012.01.01', NULL, NULL, 'S');
INSERT INTO SZ_ADO (KOD, NEV, ERTEK, DATUMTOL, DATUMIG, MILETT, KATEGORIA) VALUES ('18', 'Kedvezményes kulcs 18%', 0.18, '2009.07.01', NULL, NULL, 'S');
INSERT INTO SZ_ADO (KOD, NEV, ERTEK, DATUMTOL, DATUMIG, MILETT, KATEGORIA) VALUES ('5', 'Kedvezményes kulcs 5%', 0.05, '2004.01.01', NULL, NULL, 'S');
INSERT INTO SZ_ADO (KOD, NEV, ERTEK, DATUMTOL, DATUMIG, MILETT, KATEGORIA) VALUES ('00', 'Nulla kulcs (export, Közösségen belüli)', 0, '2004.01.01', NULL, NULL, 'Z');
INSERT INTO SZ_ADO (KOD, NEV, ERTEK, DATUMTOL, DATUMIG, MILETT, KATEGORIA) VALUES ('AM', 'Alanyi adómentes', 0, '2004.01.01', NULL, NULL, 'E');
INSERT INTO SZ_ADO (KOD, NEV, ERTEK, DATUMTOL, DATUMIG, MILETT, KATEGORIA) VALUES ('NA', 'Nem tárgya az ÁFA-nak', 0, '2004.01.01', NULL, NULL, 'E');
INSERT INTO SZ_ADO (KOD, NEV, ERTEK, DATUMTOL, DATUMIG, MILETT, KATEGORIA) VALUES ('FA', 'Fordított adózás', 0, '2004.01.01', NULL, NULL, 'AE');

-- Payment methods. The program takes "1" as the cash method when it finds no other;
-- "0" is a document that needs no payment at all.
INSERT INTO SZ_FIZMOD (KOD, NEV, NAME, PENZTAR, KP, PENZUGYI) VALUES ('1', 'Készpénz', 'CASH', 'I', 'I', 'I');
INSERT INTO SZ_FIZMOD (KOD, NEV, NAME, PENZTAR, KP, PENZUGYI) VALUES ('2', 'Átutalás', 'TRANSFER', 'N', 'N', 'I');
INSERT INTO SZ_FIZMOD (KOD, NEV, NAME, PENZTAR, KP, PENZUGYI) VALUES ('3', 'Bankkártya', 'CARD', 'N', 'N', 'I');
INSERT INTO SZ_FIZMOD (KOD, NEV, NAME, PENZTAR, KP, PENZUGYI) VALUES ('4', 'Utánvét', 'CASH', 'N', 'N', 'I');
INSERT INTO SZ_FIZMOD (KOD, NEV, NAME, PENZTAR, KP, PENZUGYI) VALUES ('9', 'Kompenzáció', 'OTHER', 'N', 'N', 'I');
INSERT INTO SZ_FIZMOD (KOD, NEV, NAME, PENZTAR, KP, PENZUGYI) VALUES ('0', 'Pénzügyi rendezést nem igényel', 'OTHER', 'N', 'N', 'N');

INSERT INTO SZ_DEVIZA (KOD, NEV) VALUES ('HUF', 'Magyar forint');
INSERT INTO SZ_DEVIZA (KOD, NEV) VALUES ('EUR', 'Euró');
INSERT INTO SZ_DEVIZA (KOD, NEV) VALUES ('USD', 'Amerikai dollár');
INSERT INTO SZ_DEVIZA (KOD, NEV) VALUES ('CHF', 'Svájci frank');
INSERT INTO SZ_DEVIZA (KOD, NEV) VALUES ('GBP', 'Angol font');

-- Price forms: the AR columns a document type may be priced from, and ATLAGAR, the
-- average cost of the stock row.
INSERT INTO SZ_ARFORMA (KOD, NEV) VALUES ('ELADAR', 'Nagyker eladási ár');
INSERT INTO SZ_ARFORMA (KOD, NEV) VALUES ('ELADARK', 'Kisker eladási ár');
INSERT INTO SZ_ARFORMA (KOD, NEV) VALUES ('ELADAR2', 'Akciós ár');
INSERT INTO SZ_ARFORMA (KOD, NEV) VALUES ('ELADAR3', 'Árplafon');
INSERT INTO SZ_ARFORMA (KOD, NEV) VALUES ('ELADARDEV', 'Devizás eladási ár');
INSERT INTO SZ_ARFORMA (KOD, NEV) VALUES ('BESZAR', 'Beszerzési ár');
INSERT INTO SZ_ARFORMA (KOD, NEV) VALUES ('BESZLISTA', 'Beszerzési listaár');
INSERT INTO SZ_ARFORMA (KOD, NEV) VALUES ('DEVBESZAR', 'Devizás beszerzési ár');
INSERT INTO SZ_ARFORMA (KOD, NEV) VALUES ('ATLAGAR', 'Átlagár');

-- Article kinds. New articles are "E"; "S" is used for handling-cost lines; "P" is a
-- financial article (deposits, vouchers).
INSERT INTO SZ_JELLEG (KOD, NEV, KESZLETES) VALUES ('E', 'Készletes áru', 'I');
INSERT INTO SZ_JELLEG (KOD, NEV, KESZLETES) VALUES ('G', 'Göngyöleg', 'I');
INSERT INTO SZ_JELLEG (KOD, NEV, KESZLETES) VALUES ('S', 'Szolgáltatás', 'N');
INSERT INTO SZ_JELLEG (KOD, NEV, KESZLETES) VALUES ('P', 'Pénzügyi tétel', 'N');

INSERT INTO SZ_KSHNEV (KOD, NEV) VALUES ('VTSZ', 'Vámtarifaszám');
INSERT INTO SZ_KSHNEV (KOD, NEV) VALUES ('SZJ', 'Szolgáltatási jegyzék szám');
INSERT INTO SZ_KSHNEV (KOD, NEV) VALUES ('KN', 'Kombinált Nómenklatúra');

-- Units; NAME is the unit of the online invoice data.
INSERT INTO SZ_MEGYSEG (KOD, NEV, NAME) VALUES ('DB', 'darab', 'PIECE');
INSERT INTO SZ_MEGYSEG (KOD, NEV, NAME) VALUES ('KG', 'kilogramm', 'KILOGRAM');
INSERT INTO SZ_MEGYSEG (KOD, NEV, NAME) VALUES ('T', 'tonna', 'TON');
INSERT INTO SZ_MEGYSEG (KOD, NEV, NAME) VALUES ('L', 'liter', 'LITER');
INSERT INTO SZ_MEGYSEG (KOD, NEV, NAME) VALUES ('M', 'méter', 'METER');
INSERT INTO SZ_MEGYSEG (KOD, NEV, NAME) VALUES ('M3', 'köbméter', 'CUBIC_METER');
INSERT INTO SZ_MEGYSEG (KOD, NEV, NAME) VALUES ('KARTON', 'karton', 'CARTON');
INSERT INTO SZ_MEGYSEG (KOD, NEV, NAME) VALUES ('CSOMAG', 'csomag', 'PACK');
INSERT INTO SZ_MEGYSEG (KOD, NEV, NAME) VALUES ('ORA', 'óra', 'HOUR');
INSERT INTO SZ_MEGYSEG (KOD, NEV, NAME) VALUES ('KM', 'kilométer', 'KILOMETER');

-- "AKÁRKI" (anybody) is the group of the general list prices and of customers without a
-- group.
INSERT INTO SZ_UGYCSOP (KOD, NEV, ENGEDMENYES) VALUES ('AKÁRKI', 'Bárki (általános árak)', 'N');

-- Kinds of taxpayer of a customer.
INSERT INTO SZ_ADOALANY (KOD, NEV, ADOSZAMKELL) VALUES ('I', 'Belföldi ÁFA alany', 'I');
INSERT INTO SZ_ADOALANY (KOD, NEV, ADOSZAMKELL) VALUES ('K', 'Külföldi adóalany', 'N');
INSERT INTO SZ_ADOALANY (KOD, NEV, ADOSZAMKELL) VALUES ('O', 'Adószámmal nem rendelkező szervezet', 'N');
INSERT INTO SZ_ADOALANY (KOD, NEV, ADOSZAMKELL) VALUES ('P', 'Magánszemély', 'X');

-- Countries; EUTAG 'I' for the member states of the European Union.
INSERT INTO SZ_EUTAGOK (KOD, NEV, EUTAG) VALUES ('HU', 'Magyarország', 'I');
INSERT INTO SZ_EUTAGOK (KOD, NEV, EUTAG) VALUES ('AT', 'Ausztria', 'I');
INSERT INTO SZ_EUTAGOK (KOD, NEV, EUTAG) VALUES ('BE', 'Belgium', 'I');
INSERT INTO SZ_EUTAGOK (KOD, NEV, EUTAG) VALUES ('BG', 'Bulgária', 'I');
INSERT INTO SZ_EUTAGOK (KOD, NEV, EUTAG) VALUES ('CY', 'Ciprus', 'I');
INSERT INTO SZ_EUTAGOK (KOD, NEV, EUTAG) VALUES ('CZ', 'Csehország', 'I');
INSERT INTO SZ_EUTAGOK (KOD, NEV, EUTAG) VALUES ('DE', 'Németország', 'I');
INSERT INTO SZ_EUTAGOK (KOD, NEV, EUTAG) VALUES ('DK', 'Dánia', 'I');
INSERT INTO SZ_EUTAGOK (KOD, NEV, EUTAG) VALUES ('EE', 'Észtország', 'I');
INSERT INTO SZ_EUTAGOK (KOD, NEV, EUTAG) VALUES ('ES', 'Spanyolország', 'I');
INSERT INTO SZ_EUTAGOK (KOD, NEV, EUTAG) VALUES ('FI', 'Finnország', 'I');
INSERT INTO SZ_EUTAGOK (KOD, NEV, EUTAG) VALUES ('FR', 'Franciaország', 'I');
INSERT INTO SZ_EUTAGOK (KOD, NEV, EUTAG) VALUES ('GR', 'Görögország', 'I');
INSERT INTO SZ_EUTAGOK (KOD, NEV, EUTAG) VALUES ('HR', 'Horvátország', 'I');
INSERT INTO SZ_EUTAGOK (KOD, NEV, EUTAG) VALUES ('IE', 'Írország', 'I');
INSERT INTO SZ_EUTAGOK (KOD, NEV, EUTAG) VALUES ('IT', 'Olaszország', 'I');
INSERT INTO SZ_EUTAGOK (KOD, NEV, EUTAG) VALUES ('LT', 'Litvánia', 'I');
INSERT INTO SZ_EUTAGOK (KOD, NEV, EUTAG) VALUES ('LU', 'Luxemburg', 'I');
INSERT INTO SZ_EUTAGOK (KOD, NEV, EUTAG) VALUES ('LV', 'Lettország', 'I');
INSERT INTO SZ_EUTAGOK (KOD, NEV, EUTAG) VALUES ('MT', 'Málta', 'I');
INSERT INTO SZ_EUTAGOK (KOD, NEV, EUTAG) VALUES ('NL', 'Hollandia', 'I');
INSERT INTO SZ_EUTAGOK (KOD, NEV, EUTAG) VALUES ('PL', 'Lengyelország', 'I');
INSERT INTO SZ_EUTAGOK (KOD, NEV, EUTAG) VALUES ('PT', 'Portugália', 'I');
INSERT INTO SZ_EUTAGOK (KOD, NEV, EUTAG) VALUES ('RO', 'Románia', 'I');
INSERT INTO SZ_EUTAGOK (KOD, NEV, EUTAG) VALUES ('SE', 'Svédország', 'I');
INSERT INTO SZ_EUTAGOK (KOD, NEV, EUTAG) VALUES ('SI', 'Szlovénia', 'I');
INSERT INTO SZ_EUTAGOK (KOD, NEV, EUTAG) VALUES ('SK', 'Szlovákia', 'I');
INSERT INTO SZ_EUTAGOK (KOD, NEV, EUTAG) VALUES ('GB', 'Egyesült Királyság', 'N');
INSERT INTO SZ_EUTAGOK (KOD, NEV, EUTAG) VALUES ('CH', 'Svájc', 'N');
INSERT INTO SZ_EUTAGOK (KOD, NEV, EUTAG) VALUES ('NO', 'Norvégia', 'N');
INSERT INTO SZ_EUTAGOK (KOD, NEV, EUTAG) VALUES ('RS', 'Szerbia', 'N');
INSERT INTO SZ_EUTAGOK (KOD, NEV, EUTAG) VALUES ('UA', 'Ukrajna', 'N');
INSERT INTO SZ_EUTAGOK (KOD, NEV, EUTAG) VALUES ('US', 'Amerikai Egyesült Államok', 'N');

-- Cash payments in forints are rounded to 0 or 5 since the 1 and 2 forint coins were
-- withdrawn.
INSERT INTO SZ_KEREKIT (DATUM, MINIPENZ) VALUES ('2008.03.01', 5);

INSERT INTO SZ_SZAMLAMOD (KOD, NEV) VALUES ('PAPER', 'Papír alapú számla');
INSERT INTO SZ_SZAMLAMOD (KOD, NEV) VALUES ('EDI', 'EDI számla');
INSERT INTO SZ_SZAMLAMOD (KOD, NEV) VALUES ('ELECTRONIC', 'Elektronikus számla');

INSERT INTO SZ_SZALLMOD (KOD, NEV, NAME) VALUES ('1', 'Saját szállítás', 'Own transport');
INSERT INTO SZ_SZALLMOD (KOD, NEV, NAME) VALUES ('2', 'Futárszolgálat', 'Courier');
INSERT INTO SZ_SZALLMOD (KOD, NEV, NAME) VALUES ('3', 'A vevő szállítja el', 'Collected by the buyer');

-- Cancellation marks: 'N' normal, 'S' a storno document, 'X' a cancelled document.
-- ELOJEL signs documents in summaries: a cancelled document and its storno cancel out.
INSERT INTO SZ_STORNO (KOD, NEV, STORNORA, VISSZARURA, ELOJEL) VALUES ('N', 'Normál', 'I', 'I', 1);
INSERT INTO SZ_STORNO (KOD, NEV, STORNORA, VISSZARURA, ELOJEL) VALUES ('S', 'Stornó bizonylat', 'N', 'N', -1);
INSERT INTO SZ_STORNO (KOD, NEV, STORNORA, VISSZARURA, ELOJEL) VALUES ('X', 'Stornózott bizonylat', 'N', 'N', 1);

-- End-value items; "KK" (handling cost) is required by the program.
INSERT INTO SZ_BESZKTG (KOD, NEV, AFAKULCS, AFASZORZO) VALUES ('KK', 'Kezelési költség', '27', 0.27);
INSERT INTO SZ_BESZKTG (KOD, NEV, AFAKULCS, AFASZORZO) VALUES ('SZK', 'Szállítási költség', '27', 0.27);
INSERT INTO SZ_BESZKTG (KOD, NEV, AFAKULCS, AFASZORZO) VALUES ('VAM', 'Vám', 'NA', 0);
INSERT INTO SZ_BESZKTG (KOD, NEV, AFAKULCS, AFASZORZO) VALUES ('BIZ', 'Biztosítás', 'NA', 0);
INSERT INTO SZ_BESZKTG (KOD, NEV, AFAKULCS, AFASZORZO) VALUES ('ENG', 'Utólagos engedmény', '27', 0.27);
