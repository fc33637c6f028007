#include "reports/nemvevo.h"

#include "core/altproc.h"
#include "core/docentry.h"
#include "core/sqlinparams.h"
#include "platform/text/floatformat.h"
#include "platform/text/numberformat.h"
#include "platform/text/utf8.h"

namespace zerib::reports {

double NemvevoLimit(const std::string& text) {
    return core::ParseNumberDef(text::trim(text), 0);
}

std::string NemvevoLimitText(double limit) {
    return text::formatFloatGeneral(limit);
}

StockListStatement NemvevoStatement(const NemvevoFilter& f) {
    StockListStatement s;
    const auto add = [&s](const std::string& line) { s.Lines.push_back(line); };
    const std::string from = s.Bind("datumtol", text::trim(f.DateFrom));
    const std::string to = s.Bind("datumig", text::trim(f.DateTo));
    // The purchases of the period: the net forints of the not cancelled, booked customer
    // documents, each stored one in its version in force (one still in entry counts nowhere),
    // signed by their stock direction.
    const auto purchases = [&](const std::string& perCurrency) {
        add("from forgfej, sz_biztip b");
        add("where " + core::StoredVersionCondition("forgfej"));
        add("and forgfej.stornojel = 'N'");
        add("and forgfej.teljkelt >= " + from);
        add("and forgfej.teljkelt <= " + to);
        add("and b.kod=forgfej.tipus");
        add("and b.vevoi='I' and b.konyvelni='I'");
        add("group by forgfej.ugyfelkod" + perCurrency);
    };
    add("Select u.KOD, u.ENG_tipus, u.NEV, u.VAROS, v.vasarlas, v.devizanem");
    // The document type has a currency column of its own: the purchases are shown per the
    // document's currency, so the subquery names its columns by their table.
    add("From UGYFEL u left outer join (select sum(-forgfej.nettoft*forgfej.keszlirany) "
        "vasarlas, forgfej.ugyfelkod, forgfej.devizanem");
    purchases(", forgfej.devizanem");
    add(") v on v.ugyfelkod = u.kod");
    // The limit is a forint amount: it is held against all that the customer bought, whatever
    // the currency of each document.
    add("left outer join (select sum(-forgfej.nettoft*forgfej.keszlirany) osszesen, "
        "forgfej.ugyfelkod");
    purchases("");
    add(") t on t.ugyfelkod = u.kod");
    add("Where AKTIV = 'I' and VEVO='I'");
    if (const auto types = core::CommaListItems(f.DiscountTypes); !types.empty())
        add("and eng_tipus in " + s.BindList("engtip", types));
    // The engine reads the bound text with "." as its decimal mark.
    add("and (t.osszesen <= " +
        s.Bind("limit", text::formatFloatGeneral(f.Limit, 15, text::NumberFormat{})) +
        " or t.osszesen is null)");
    add("Order By NEV");
    return s;
}

std::string NemvevoTitle(const NemvevoFilter& f) {
    return "Nem vásárló vevők listája (" + text::trim(f.DateFrom) + " -> " + text::trim(f.DateTo) +
           ") értékhatár = " + NemvevoLimitText(f.Limit);
}

}  // namespace zerib::reports
