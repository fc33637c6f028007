#include "dat2.h"

namespace zerib::documents {

Td2::Td2(core::Td& td) : d(td) {
    // A line whose article has no ARU row, or whose kind no SZ_JELLEG row, has no row here and
    // is not posted.
    q_keszletbiz.SQL().Assign(
        {"Select F.TIPUS, F.BIZONYLAT, F.VERZIO, F.TELJKELT, F.ALAPBIZSZ, F.BIZKELT, "
         "F.HELYESBITO as HELYESBITO_F, F.STORNOJEL, F.BIZTIME, S.TETELSOR, S.ARUKOD, S.RAKTAR, "
         "S.MENNYISEG, S.NETTOAR, S.ATLAGAR, S.HELYESBITO, B.VEVOI, B.SZALLITOI, B.EGYEB, "
         "B.TARTOZIK, B.KODPARJA, B.KKESZLET, B.PARCSINAL, J.KESZLETES, F.RAKTAR as FRAKTAR",
         "From FORGFEJ F, FORGSOR S, SZ_BIZTIP B, ARU A, SZ_JELLEG J",
         "Where F.TIPUS = :tipus and F.BIZONYLAT = :bizonylat and F.VERZIO = :verzio and "
         "F.AKTIV = 'I' and B.KOD = F.TIPUS and B.KONYVELNI = 'I' and S.TIPUS = F.TIPUS and "
         "S.BIZONYLAT = F.BIZONYLAT and S.VERZIO = F.VERZIO and A.KOD = S.ARUKOD and "
         "J.KOD = A.JELLEG",
         "Order By S.TETELSOR"});
}

}  // namespace zerib::documents
