/*
 * Builds the two SELECTs of the picking list and gathers its comment texts, without running a
 * query or keeping state.
 */
#include "printing/vkom.h"

#include "platform/text/utf8.h"

namespace zerib::printing {

std::vector<std::string> PickingHeaderSql(const DocKey& key) {
    return {"SELECT BIZONYLAT, ALAPBIZSZ, STORNOJEL, RAKTAR, TELJKELT, BIZKELT, BIZTIME, BRUTTO,",
            "  NYOMTPELD, VEGKOMMENT, ENGEDSZAZ2, JUZER, UGYFELKOD, UGYFELNEV, UGYFELIRSZ,",
            "  UGYFELVARO, UGYFELUTCA, KOMMENT, SZALLITANI, VERZIO, EREDET, SZALL_MOD, SZERZODES",
            "FROM FORGFEJ", "WHERE " + DocKeyCondition(key)};
}

std::vector<std::string> PickingLinesSql(const DocKey& key) {
    return {"SELECT FORGSOR.*, ARU.M_EGYSEG, ARU.RAKFOHELY, ARU.RAKHELY, ARU.GYARIKOD,",
            "  ARU.CSOPORT1, ARU.BSULY, ARU.SZKOD, ARU.TERFOGAT",
            LinesWithArticles(),
            LinesWithArticlesWhere(key), "ORDER BY ARU.CSOPORT1, FORGSOR.ARUKOD"};
}

// The fixed order is comment, closing comment, origin. A blank text leaves no gap, so a line's
// position does not tell which text it came from; three blank texts give an empty list. Trimming
// serves the test alone, and the stored text keeps its own spaces.
std::vector<std::string> PickingCommentLines(const std::string& comment,
                                             const std::string& closingComment,
                                             const std::string& origin) {
    std::vector<std::string> lines;
    for (const std::string* text : {&comment, &closingComment, &origin})
        if (!text::trim(*text).empty()) lines.push_back(*text);
    return lines;
}

}  // namespace zerib::printing
