#include "dat2.h"

namespace zerib::documents {

Td2::Td2(core::Td& td) : d(td) {
    // A line whose article has no ARU row, or whose kind no SZ_JELLEG row, has no row here and
    // is not posted. The paired type's line of the same number, version and line number comes
    // with each line: a one-for-one receipt moves at its cost, and no line of another type is
    // written while a document posts, so the cost read here is the one recorded.
    q_keszletbiz.SQL().Assign(
        {"Select F.TIPUS, F.BIZONYLAT, F.VERZIO, F.TELJKELT, F.ALAPBIZSZ, F.BIZKELT, "
         "F.HELYESBITO as HELYESBITO_F, F.STORNOJEL, F.BIZTIME, S.TETELSOR, S.ARUKOD, S.RAKTAR, "
         "S.MENNYISEG, S.NETTOAR, S.ATLAGAR, S.HELYESBITO, B.VEVOI, B.SZALLITOI, B.EGYEB, "
         "B.TARTOZIK, B.KODPARJA, B.KKESZLET, B.PARCSINAL, J.KESZLETES, F.RAKTAR as FRAKTAR, "
         "(Select Coalesce(P.ATLAGAR, 0) From FORGSOR P Where P.TIPUS = B.KODPARJA and "
         "P.BIZONYLAT = S.BIZONYLAT and P.VERZIO = S.VERZIO and P.TETELSOR = S.TETELSOR) as "
         "SENDING_ATLAGAR",
         "From FORGFEJ F, FORGSOR S, SZ_BIZTIP B, ARU A, SZ_JELLEG J",
         "Where F.TIPUS = :tipus and F.BIZONYLAT = :bizonylat and F.VERZIO = :verzio and "
         "F.AKTIV = 'I' and B.KOD = F.TIPUS and B.KONYVELNI = 'I' and S.TIPUS = F.TIPUS and "
         "S.BIZONYLAT = F.BIZONYLAT and S.VERZIO = F.VERZIO and A.KOD = S.ARUKOD and "
         "J.KOD = A.JELLEG",
         "Order By S.TETELSOR"});
}

}  // namespace zerib::documents
