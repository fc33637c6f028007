/*
 * Turns one bulk price change into at most one written AR row per active article.
 * RunBulkPriceChange checks the rights, opens the source query and walks it newest row first per
 * article, handing the first row of each to BulkRun, which edits or appends the row of the chosen
 * day. BulkMode splits the kinds into two families, and that split decides the query, the columns
 * set, the accepted number range and the counter text. The written rows gather in PriceRunRows,
 * which is committed once after the loop or abandoned when something throws.
 */
#include "masterdata/arvaltspecialis.h"

#include "core/altproc.h"
#include "core/dat.h"
#include "core/menujog.h"
#include "masterdata/artorzs.h"
#include "masterdata/arvaltrows.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/text/numparse.h"
#include "platform/text/utf8.h"

namespace zerib::masterdata {

namespace {

// True for the kinds with modes 0 to 3, false for Promotion and SellingPrice, whose mode is -1.
bool multiplierPanel(BulkPriceKind kind) {
    return BulkMode(kind) >= 0;
}

// Writes the new price row of one article at a time. It keeps references to the caller's td, rows
// and change, so these must outlive it.
class BulkRun {
  public:
    BulkRun(core::Td& td, db::Query& rows, const BulkPriceChange& change)
        : td_(td), rows_(rows), runRows_(td, rows), change_(change), defaults_(td.db1, "q_cikk") {}

    PriceRunRows& runRows() { return runRows_; }

    void write(const db::Dataset& source) {
        const std::string code = source.FieldByName("ARUKOD").AsString();
        runRows_.openArticle(code);
        // A row already on the chosen day is edited, so the run adds no second row for that day.
        if (rows_.Locate("MIKORTOL", change_.Day)) {
            rows_.Edit();
        } else {
            // The joined margins and VAT code and rate are no AR columns: a new row takes them
            // from the article's other rows, so the gross prices the rules derive are right.
            const db::Value margin = value(rows_, "ARRES"), retail = value(rows_, "ARRESK"),
                            vat = value(rows_, "ERTEK"), vatCode = value(rows_, "AFAKULCS");
            // The four values above must be read before this call, because afterwards the field
            // lookups address the new row. They are set after FillNewPriceRow so that its defaults
            // don't replace them.
            rows_.Append();
            FillNewPriceRow(td_, rows_, "", defaults_);
            set(rows_, "ARRES", margin);
            set(rows_, "ARRESK", retail);
            set(rows_, "ERTEK", vat);
            set(rows_, "AFAKULCS", vatCode);
        }
        set(rows_, "ARUKOD", db::Value(code));
        set(rows_, "MIKORTOL", db::Value(change_.Day));
        if (multiplierPanel(change_.Kind))
            multiplierColumns(source);
        else
            sellingColumns(source);
        rows_.Post();
    }

  private:
    // A column the dataset lacks gives a default Value instead of an error, since the two families
    // of source rows carry different columns.
    static db::Value value(const db::Dataset& rows, std::string_view column) {
        const db::Field* f = rows.FindField(column);
        return f ? f->value() : db::Value();
    }
    // A missing column counts as 0, so a missing margin would give the factor 1.
    static double number(const db::Dataset& rows, std::string_view column) {
        const db::Field* f = rows.FindField(column);
        return f ? f->AsFloat() : 0.0;
    }
    static void set(db::Dataset& rows, std::string_view column, const db::Value& v) {
        if (db::Field* f = rows.FindField(column)) f->SetValue(v);
    }
    // A column missing from the source still overwrites the target, with a default Value.
    void copy(const db::Dataset& source, std::string_view column) {
        set(rows_, column, value(source, column));
    }
    // The copied DEVBESZAR is replaced by its rounded value only when Krb is set: 12.347 becomes
    // 12.35.
    void currencyPrice(const db::Dataset& source) {
        copy(source, "DEVIZANEM");
        copy(source, "DEVBESZAR");
        if (change_.Krb)
            set(rows_, "DEVBESZAR", db::Value(core::RoundDecimals(2, number(source, "DEVBESZAR"))));
    }

    void multiplierColumns(const db::Dataset& source) {
        const int mode = BulkMode(change_.Kind);
        const double m = change_.Number;
        // The group margins and the VAT rate joined into the source go in first, so the price
        // rules have them when the later columns are set.
        for (const char* column : {"ARRES", "ARRESK", "ERTEK"}) copy(source, column);
        if (mode == 1)
            set(rows_, "ENGEDMENY", db::Value(m));
        else
            copy(source, "ENGEDMENY");
        currencyPrice(source);
        copy(source, "ELADAR2");
        if (mode == 0)
            set(rows_, "BESZLISTA", db::Value(number(source, "BESZLISTA") * m));
        else
            copy(source, "BESZLISTA");
        const double margin = 1 + number(source, "ARRES") / 100;
        const double retail = 1 + number(source, "ARRESK") / 100;
        // Only mode 3 scales the purchase price; mode 2 keeps it and recalculates the selling
        // prices from the margins. In mode 3 with BESZAR 200, number 1.1, ARRES 25 and ARRESK 40,
        // the row gets BESZAR 220, ELADAR 275 and ELADARK 308.
        const double purchase = number(source, "BESZAR") * (mode == 3 ? m : 1.0);
        // Modes 0 and 1 write none of these three here: they change the list price or the discount
        // and leave the rest to the price rules.
        if (mode == 2 || mode == 3) {
            set(rows_, "BESZAR", db::Value(purchase));
            set(rows_, "ELADAR", db::Value(purchase * margin));
            set(rows_, "ELADARK", db::Value(purchase * retail));
        }
    }

    void sellingColumns(const db::Dataset& source) {
        currencyPrice(source);
        copy(source, "BESZLISTA");
        copy(source, "BESZAR");
        // A promotion leaves the normal selling price alone and writes ELADAR2 from it: 1000 less
        // 20 percent is 800. SellingPrice multiplies ELADAR itself, 1000 by 1.1 giving 1100, and
        // carries the source's ELADAR2 over unscaled.
        if (change_.Kind == BulkPriceKind::Promotion) {
            copy(source, "ELADAR");
            copy(source, "ELADARB");
            set(rows_, "ELADAR2", db::Value(number(source, "ELADAR") * (1 - change_.Number / 100)));
            copy(source, "ELADARK");
        } else {
            set(rows_, "ELADAR", db::Value(number(source, "ELADAR") * change_.Number));
            copy(source, "ELADAR2");
        }
    }

    core::Td& td_;
    db::Query& rows_;
    PriceRunRows runRows_;
    const BulkPriceChange& change_;
    db::Query defaults_;
};

}  // namespace

// The names are keys for the rights lookup in RunBulkPriceChange, so they have to match the form's
// menu items exactly.
const char* BulkPriceMenuItem(BulkPriceKind kind) {
    switch (kind) {
        case BulkPriceKind::PurchaseList:
            return "Beszlistaratszorzas1";
        case BulkPriceKind::Purchase:
            return "Beszaratszorzas1";
        case BulkPriceKind::Commission:
            return "Bizomanyosiszorzovaltozas1";
        case BulkPriceKind::GroupMargin:
            return "Csoportosarresvaltozas1";
        case BulkPriceKind::Promotion:
            return "Akciosarvaltozas1";
        case BulkPriceKind::SellingPrice:
            break;
    }
    return "Eladasiaratszorzasa1";
}

// The numbers are tested literally in multiplierColumns and in the run's loop, so a renumbering
// has to change those places too.
int BulkMode(BulkPriceKind kind) {
    switch (kind) {
        case BulkPriceKind::PurchaseList:
            return 0;
        case BulkPriceKind::Commission:
            return 1;
        case BulkPriceKind::GroupMargin:
            return 2;
        case BulkPriceKind::Purchase:
            return 3;
        case BulkPriceKind::Promotion:
        case BulkPriceKind::SellingPrice:
            break;
    }
    return -1;
}

std::optional<double> ReadBulkNumber(BulkPriceKind kind, std::string_view text) {
    // The group margin change takes no number: the text is ignored, and 1.0 is returned even for
    // an empty field.
    if (kind == BulkPriceKind::GroupMargin) return 1.0;
    double number = 0;
    try {
        number = core::ParseNumberDef(text::trim(text), 0);
    } catch (const text::ConversionError&) {
        return std::nullopt;
    }
    // Empty text reads as 0 and is refused here for both families. A multiplier of 0.5 passes and
    // -2 doesn't, while the other two kinds accept a negative number.
    if (multiplierPanel(kind) ? number <= 0 : number == 0) return std::nullopt;
    return number;
}

std::vector<std::string> BulkSourceQuery(BulkPriceKind kind, const BoundCondition& selection,
                                         bool withDiscount) {
    std::string conditions;
    // Each part brings its own leading "and", so the text must stand after an existing where
    // condition. With no selection it is empty and the query covers all active articles.
    for (const std::string& part : selection.parts) conditions += " and " + part;
    // The date limit is strict here, so a row of the chosen day is never a source and a repeated
    // run starts from the same older row. The :qpengedmeny parameter exists only when withDiscount
    // is true and must be bound just then.
    if (multiplierPanel(kind))
        return {
            "select AR.*, Sz_Acsop1.Arres, Aru.Afakulcs,Sz_ado.Ertek,Aru.Nev,Aru.Nev2,"
            "Sz_Acsop1.Arresk",
            "  from Ar, Aru, Sz_Acsop1, Sz_Ado",
            "  where Mikortol < :qpmikortol",
            "   and Ar.Arukod = Aru.Kod and aru.aktiv='I'",
            "   and Aru.Csoport1 = Sz_acsop1.kod",
            "   and Aru.Afakulcs = Sz_ado.kod",
            conditions,
            "",
            "",
            withDiscount ? "And ar.engedmeny = :qpengedmeny" : "",
            "order by Arukod, Mikortol descending"};
    // This limit includes the chosen day. A selling price of 100 raised by 1.1 becomes 110 on that
    // day, and a second run for the same day starts from 110 and gives 121. withDiscount has no
    // effect in this branch.
    return {"select Ar.*, Aru.Csoport1", "  from Ar, Aru",
            " where Ar.Arukod = Aru.Kod and aru.aktiv='I' and ar.mikortol <= :qpmikortol",
            conditions, " order by Arukod, Mikortol descending"};
}

std::string BulkCountText(BulkPriceKind kind, int sourceRows) {
    // The count is of source rows, not articles, hence the "max": three articles with four earlier
    // rows each show 12, though at most 3 are written.
    return multiplierPanel(kind)
               ? "Az aznapi árakat nem módosítjuk. Módosítandó tételek száma (max): " +
                     std::to_string(sourceRows)
               : std::to_string(sourceRows) + " db tétel";
}

bool IsKrbEdition(const core::Td& td) {
    return text::trim(td.CegValue("KOD")) == "KRB";
}

BulkPriceResult RunBulkPriceChange(core::Td& td, db::Query& rows, const BulkPriceChange& change,
                                   const std::function<void(int)>& counted,
                                   const std::function<void(int, int)>& progress) {
    // The rights are read where the prices are written, whatever let the form open the panel.
    if (const std::string refusal = PriceWriteRefusal(td); !refusal.empty())
        throw std::runtime_error(refusal);
    if (!core::FormMenuRights(td, kBulkPriceForm).Granted(BulkPriceMenuItem(change.Kind)))
        throw std::runtime_error("Önnek nincs joga ezeket az árakat változtatni.");
    // CurrentDiscount narrows the source only for Commission; for other kinds a value in it is
    // ignored.
    const bool withDiscount = change.Kind == BulkPriceKind::Commission && change.CurrentDiscount;
    const BoundCondition selection =
        SelectionCondition(change.Selection, "aru.kod", "aru.Csoport1");
    db::Query source(td.db1, "q_arspecforras");
    source.SQL().Assign(BulkSourceQuery(change.Kind, selection, withDiscount));
    BulkPriceResult result;
    // Declared outside the try so that the handler can still reach its rows to abandon them.
    BulkRun run(td, rows, change);
    try {
        // Lives inside the try block, so on an exception it is already destroyed when the handler
        // runs.
        db::Transaction transaction(td.db1);
        source.Params().ParamByName("qpmikortol").SetValue(db::Value(change.Day));
        if (withDiscount)
            source.Params().ParamByName("qpengedmeny").SetValue(db::Value(*change.CurrentDiscount));
        BindCondition(source, selection);
        source.Open();
        result.SourceRows = source.RecordCount();
        if (counted) counted(result.SourceRows);
        const int mode = BulkMode(change.Kind);
        std::string previous;
        int done = 0;
        for (source.First(); !source.Eof(); source.Next()) {
            // Called for skipped rows too, counting from 0, so the last call reports the total
            // less one.
            if (progress) progress(done++, result.SourceRows);
            const std::string code = source.FieldByName("ARUKOD").AsString();
            // Relies on the query's order: the first row of an article is its newest, and the
            // older ones following it are passed over.
            if (code == previous) continue;
            previous = code;
            // The code is remembered before this test, so an article whose newest row has no list
            // price is left out altogether; its older rows are not tried instead.
            if ((mode == 0 || mode == 1) && source.FieldByName("BESZLISTA").AsFloat() == 0)
                continue;
            run.write(source);
            ++result.Written;
        }
        source.Close();
        run.runRows().commit(transaction);
    } catch (...) {
        run.runRows().abandon();
        throw;
    }
    return result;
}

}  // namespace zerib::masterdata
