/*
 * Folds an already opened query of document lines into request items in a single pass. A change of
 * article code closes the running item and opens the next, with the article's name, tariff code
 * and gross weight looked up once per run. Weights and values add up on the last item of the list.
 * An item is judged only after its run has ended, because rounding and the missing-weight test
 * need the whole sum.
 */
#include "taxreporting/ekaeritems.h"

#include "core/altproc.h"
#include "core/dat.h"
#include "platform/db/query.h"
#include "platform/text/utf8.h"

namespace zerib::taxreporting {

namespace {

struct Article {
    std::string name;
    std::string kshKod;
    double grossWeight = 0;
};

// One query object serves all lookups, so it is closed before the next code is bound. An unknown
// code gives an empty Article, which later earns the item both the weight and the tariff message.
Article readArticle(db::Query& query, const std::string& code) {
    query.Close();
    query.ParamByName("kod").SetAsString(code);
    query.Open();
    if (query.Eof()) return {};
    return {query.FieldByName("NEV").AsString(), query.FieldByName("KSHKOD").AsString(),
            query.FieldByName("BSULY").AsFloat()};
}

void judge(core::Td& td, EkaerItem& item, const Article& article,
           std::vector<std::string>& errorList) {
    if (item.Weight > 0) {
        item.Weight = core::RoundDecimals(0, item.Weight);
        // A light item of 0.3 kg rounds to 0 and is raised to 1 here; otherwise the next test
        // would report it as having no weight.
        if (item.Weight == 0) item.Weight = 1;
    }
    bool good = true;
    if (item.Weight == 0) {
        errorList.push_back("Nincs súly adat: " + item.ArticleCode);
        good = false;
    }
    const std::string kshKod = text::trim(article.kshKod);
    if (kshKod.empty()) {
        errorList.push_back("Nincs VTSZ szám: " + item.ArticleCode);
        good = false;
    } else {
        item.Vtsz = EkaerTariff(td, kshKod);
        if (item.Vtsz.empty()) {
            errorList.push_back("Hibás VTSZ szám: " + item.ArticleCode + " / " +
                                kshKod.substr(0, std::min<std::size_t>(4, kshKod.size())));
            good = false;
        }
    }
    item.Good = good;
}

}  // namespace

std::vector<EkaerItem> BuildEkaerItems(core::Td& td, db::Query& lines,
                                       std::vector<std::string>& errorList) {
    db::Query articles(td.db1, "q_ekaeraru");
    articles.SQL().SetText("Select NEV, KSHKOD, BSULY from ARU where KOD = :kod");
    std::vector<EkaerItem> items;
    Article article;
    for (; !lines.Eof(); lines.Next()) {
        const std::string code = lines.FieldByName("ARUKOD").AsString();
        // Only the previous item is compared, so the codes A, A, B, A give three items, not two.
        if (items.empty() || items.back().ArticleCode != code) {
            if (!items.empty()) judge(td, items.back(), article, errorList);
            article = readArticle(articles, code);
            items.push_back({code, article.name, {}, 0, 0, false});
        }
        const double quantity = lines.FieldByName("MENNYISEG").AsFloat();
        items.back().Weight += quantity * article.grossWeight;
        items.back().Value += quantity * lines.FieldByName("NETTOAR").AsFloat();
    }
    // The last run has no following line to close it, so it is judged here; without lines there is
    // nothing to judge.
    if (!items.empty()) judge(td, items.back(), article, errorList);
    return items;
}

}  // namespace zerib::taxreporting
