/*
 * Prints a transfer between warehouses or, in the request variant, a stock request on the same
 * layout. The constructor picks SQL, title and captions by request_. QuickRepBeforePrint opens the
 * document, decides from the copy and the warehouse's customer which prices apply, and clears the
 * totals. While a line prints, priceLine adds it to the totals and, with receiver pricing, leaves
 * its amounts in Line for the other value handlers. The summary formats the totals, so it depends
 * on the lines having run.
 */
#include "printing/ui/qr_rkozi.h"

#include "core/dat.h"
#include "platform/text/floatformat.h"
#include "platform/text/utf8.h"
#include "printing/stockmovements.h"
#include "printing/ui/layoutparts.h"

namespace zerib::printing {

namespace {

// Columns: number, code, name, warehouse, quantity, price, value.
constexpr double kCodeQrRkozi = 30, kNameQrRkozi = 130, kStore = 360, kQtyQrRkozi = 440,
                 kPrice = 540, kValue = 628;
// Price and value end at 624 and 718. The sums start 40 further left than the value column and are
// 40 wider, which keeps the right edge.
constexpr double kPriceW = 84, kValueW = 90;

std::string field(db::Query& query, const char* name) {
    return query.FieldByName(name).AsString();
}

double number(db::Query& query, const char* name) {
    return query.FieldByName(name).AsFloat();
}

// Expects the name to exist in the band and to belong to a Label, as the result is dereferenced
// and cast straight away. A header label renamed in addStockHeader has to be renamed in the calls
// here too.
report::Label& findLabel(report::Band& band, std::string_view name) {
    return static_cast<report::Label&>(*band.findElement(name));
}

}  // namespace

// Makes the plain transfer; a request goes through the other constructor with its own class name
// and true.
Tqrrkozi::Tqrrkozi(core::Td& td_) : Tqrrkozi(td_, {ClassName, false}) {}

// A request is selected by version and a transfer is not, while both count their copies. request_
// is set before the body runs because the SQL, the title, buildHeader and buildSummary ask for it.
Tqrrkozi::Tqrrkozi(core::Td& td_, Variant variant)
    : DocumentLayout(td_, variant.className,
                     {.selectsByVersion = variant.request, .countsCopies = true}),
      q_forgfej(td.db1, "q_forgfej"),
      q_forgsor(td.db1, "q_forgsor"),
      q_ar(td.db1, "q_ar"),
      q_raktar(td.db1, "q_raktar"),
      request_(variant.request),
      companyRows_(td.q_ceg) {
    title = request_ ? "Raktárközi készletigénylés" : "Raktárközi átadás - átvétel ";
    q_forgfej.SQL().Assign(request_ ? StockRequestHeaderSql(docKey())
                                    : TransferHeaderSql(docKey()));
    q_forgsor.SQL().Assign(TransferLinesSql(docKey()));
    q_ar.SQL().Assign(TransferListPriceSql());
    q_raktar.SQL().Assign(TransferWarehouseSql());
    setDataSource(q_forgsor);
    buildHeader();
    // Must come before buildSummary: this call assigns the two price lists and buildSummary
    // appends to them. The other way round, the captions and sums would drop out of the lists and
    // ignore the price switch.
    buildLines();
    buildSummary();
}

void Tqrrkozi::buildHeader() {
    report::Band& header = addBand(report::BandType::PageHeader, "PageHeaderBand1", 144);
    // The shared header brings the logo, the storno mark, the number and the child band; the rest
    // of this method adjusts what differs here.
    header_ = addStockHeader(td, header, headerRows_, companyRows_, 12);
    // The number carries the copies printed before this one.
    static_cast<report::DataField&>(*header.findElement("qrdb_bizonylat")).onPrint =
        [this](report::TextElement&, std::string& text) {
            // With 2 in NYOMTPELD, the number 51 prints as 51/2.
            text += "/" + std::to_string(q_forgfej.FieldByName("NYOMTPELD").AsInteger());
        };
    findLabel(header, "qrl_teljkelt").caption =
        request_ ? "Szállítási határidő:" : "Átadás-átvétel kelte:";
    header.addLabel("qrl_atvevo", {380, 122, 125, 16}, request_ ? "Igénylő raktár:" : "Átvevő:");
    addFieldOf(header, "qrdb_raktar", {510, 122, 208, 16}, "RAKTAR", headerRows_).onPrint =
        [this](report::TextElement&, std::string& text) {
            // A transfer prints the warehouse code followed by the name that QuickRepBeforePrint
            // looked up; a request prints the code alone.
            if (!request_) text += " " + ReceivingWarehouseName;
        };
    qrl_peldany = &sized(header.addLabel("qrl_peldany", {0, 80, 370, 20}, ""), 12, true);
    qrl_peldany->font().italic = true;
    qrl_peldany->visible = !request_;
    if (!request_)
        header.addSystemData("qrs_oldal", {0, 122, 100, 16}, report::SystemData::Kind::PageNumber)
            .onPrint = [](report::TextElement&, std::string& text) { text += ". oldal"; };

    ChildBand1 = header_.ChildBand1;
    ChildBand1->frame.top = true;
    // The comment has two possible carriers: the shared header's field for a request and the memo
    // for a transfer. Each branch below hides the other one.
    report::Element& comment = *ChildBand1->findElement("qrdb_komment");
    m_komment = &ChildBand1->addMemo("m_komment", {0, 2, kPageWidth, 16});
    m_komment->stretch = m_komment->wordWrap = true;
    if (request_) {
        // The order number over the comment, under every page header.
        addFieldOf(*ChildBand1, "qrdb_szerzodes", {0, 2, kPageWidth, 16}, "SZERZODES", headerRows_);
        // The order number takes the space from 2 to 18, so the comment moves down to 20 and the
        // band grows to 38 to hold both.
        comment.box.top = 20;
        ChildBand1->height = 38;
        m_komment->visible = false;
    } else {
        comment.visible = false;
        // Skips the band from the second page on, so a transfer's comment prints once.
        ChildBand1->beforePrint = [this](report::Band&, bool& print) { print = pageNumber() == 1; };
    }
}

void Tqrrkozi::buildLines() {
    report::Band& columns = addBand(report::BandType::ColumnHeader, "ColumnHeaderBand1", 20);
    columns.frame.top = columns.frame.bottom = true;
    columns.addLabel("qrl_no", {0, 2, 28, 16}, "No.");
    columns.addLabel("qrl_arukod", {kCodeQrRkozi, 2, 98, 16}, "Árukód");
    columns.addLabel("qrl_megnevezes", {kNameQrRkozi, 2, 228, 16}, "Megnevezés");
    columns.addLabel("qrl_raktar", {kStore, 2, 78, 16}, "Raktár");
    rightAligned(columns.addLabel("qrl_mennyiseg", {kQtyQrRkozi, 2, 70, 16}, "Mennyiség"));
    rightAligned(columns.addLabel("qrl_ar", {kPrice, 2, kPriceW, 16}, "Ár"));
    rightAligned(columns.addLabel("qrl_ertek", {kValue, 2, kValueW, 16}, "Érték"));

    report::Band& detail = addBand(report::BandType::Detail, "DetailBand1", 32);
    detail.font().size = 8;
    detail.frame.bottom = true;
    // priceLine leaves Line alone when there is no receiver pricing, so it is zeroed here to keep
    // an earlier line's amounts from showing.
    detail.beforePrint = [this](report::Band&, bool&) { Line = {}; };
    detail.addSystemData("qrs_sorszam", {0, 2, 28, 14}, report::SystemData::Kind::DetailNumber);
    sized(detail.addDataField("qrdb_arukod", {kCodeQrRkozi, 2, 98, 14}, "ARUKOD"), 9);
    sized(detail.addDataField("qrdb_arunev", {kNameQrRkozi, 2, 228, 14}, "ARUNEV"), 9);
    detail.addDataField("qrdb_sorraktar", {kStore, 2, 78, 14}, "RAKTAR");
    rightAligned(detail.addDataField("qrdb_mennyiseg", {kQtyQrRkozi, 2, 60, 14}, "MENNYISEG"))
        .mask = "#,###,###.##";
    detail.addDataField("qrdb_m_egyseg", {kQtyQrRkozi + 62, 2, 36, 14}, "M_EGYSEG");
    auto& price = rightAligned(detail.addLabel("qrl_egysegar", {kPrice, 2, kPriceW, 14}, ""));
    // This handler does more than format: priceLine fills Line and adds to the totals. It must run
    // once per line and ahead of the value and gross handlers, so keep this label the first of the
    // four.
    price.onPrint = [this](report::TextElement&, std::string& text) { text = priceLine(); };
    auto& value = rightAligned(detail.addLabel("qrl_sorertek", {kValue, 2, kValueW, 14}, ""));
    value.onPrint = [this](report::TextElement&, std::string& text) {
        // Without receiver pricing Line stays zero and the value is taken from the row: MENNYISEG
        // 3 at NETTOAR 250 gives 750.
        const double net = ReceiverPricing
                               ? Line.net
                               : number(q_forgsor, "MENNYISEG") * number(q_forgsor, "NETTOAR");
        text = text::formatFloat(kTransferValueMask, net);
    };

    detail.addDataField("qrdb_rakfohely", {kCodeQrRkozi, 17, 24, 14}, "RAKFOHELY");
    detail.addDataField("qrdb_rakhely", {kCodeQrRkozi + 26, 17, 72, 14}, "RAKHELY");
    detail.addDataField("qrdb_arunev2", {kNameQrRkozi, 17, 228, 14}, "ARUNEV2");
    detail.addDataField("qrdb_raktarnev", {kStore, 17, 78, 14}, "RAKTARNEV");
    auto& grossPrice = rightAligned(detail.addLabel("qrl_bruttoar", {kPrice, 17, kPriceW, 14}, ""));
    grossPrice.onPrint = [this](report::TextElement&, std::string& text) {
        text = text::formatFloat(kTransferPriceMask, Line.grossUnitPrice);
    };
    auto& grossValue =
        rightAligned(detail.addLabel("qrl_bruttoertek", {kValue, 17, kValueW, 14}, ""));
    grossValue.onPrint = [this](report::TextElement&, std::string& text) {
        text = text::formatFloat(kTransferPriceMask, Line.gross);
    };
    // Net and gross are kept apart because the gross figures need receiver pricing as well as
    // visible prices.
    netPrices_ = {&price, &value};
    grossPrices_ = {&grossPrice, &grossValue};
}

void Tqrrkozi::buildSummary() {
    SummaryBand1 = &addBand(report::BandType::Summary, "SummaryBand1", 40);
    SummaryBand1->frame.top = true;
    auto& netCaption =
        SummaryBand1->addLabel("qrl_osszesnetto", {400, 4, 130, 16}, "Összesen nettó:");
    auto& net = rightAligned(
        SummaryBand1->addLabel("qrl_sumnetto", {kValue - 40, 4, kValueW + 40, 16}, ""));
    // The total is read when the band prints, by which time the lines have been added.
    net.onPrint = [this](report::TextElement&, std::string& text) {
        text = text::formatFloat(kTransferPriceMask, NetTotal);
    };
    auto& grossCaption =
        SummaryBand1->addLabel("qrl_osszesbrutto", {400, 22, 130, 16}, "Összesen ÁFÁs:");
    auto& gross = rightAligned(
        SummaryBand1->addLabel("qrl_sumbrutto", {kValue - 40, 22, kValueW + 40, 16}, ""));
    gross.onPrint = [this](report::TextElement&, std::string& text) {
        text = text::formatFloat(kTransferPriceMask, GrossTotal);
    };
    // Puts the captions and sums in the same lists as the line values, so one loop shows or hides
    // them together.
    netPrices_.insert(netPrices_.end(), {&netCaption, &net});
    grossPrices_.insert(grossPrices_.end(), {&grossCaption, &gross});

    report::Band& footer = addBand(report::BandType::PageFooter, "PageFooterBand1", 18);
    footer.addLabel("qrl_program", {0, 2, 300, 14},
                    request_ ? "rkozi, qr_rkozigeny" : "rkozi, qr_rkozi");
}

// Returns the unit price as text and books the line into the totals on the way. Without receiver
// pricing the stored NETTOAR is used and just NetTotal grows; with it, the price is worked out
// anew and GrossTotal grows too.
std::string Tqrrkozi::priceLine() {
    const double quantity = number(q_forgsor, "MENNYISEG");
    if (!ReceiverPricing) {
        NetTotal += quantity * number(q_forgsor, "NETTOAR");
        return text::formatFloat(kTransferPriceMask, number(q_forgsor, "NETTOAR"));
    }
    // The price is looked up by article and by the document's TELJKELT, not by the day of
    // printing, so a reprint asks for the same date.
    core::Td::OpenQueryParams(
        q_ar, {"arukod", "datum"}, false,
        {field(q_forgsor, "ARUKOD"), q_forgfej.FieldByName("TELJKELT").value()});
    TransferListPrice list;
    // With no price row the list keeps its default values, and ReceiverPriceOf still runs with the
    // line's INPUTAR and ENGEDMENY.
    if (!q_ar.IsEmpty())
        list = {number(q_ar, "ELADAR"), number(q_ar, "ELADAR3"), number(q_ar, "ERTEK")};
    q_ar.Close();
    Line = ReceiverPriceOf(field(q_forgfej, "DEFAULT_AR"), list, number(q_forgsor, "INPUTAR"),
                           number(q_forgsor, "ENGEDMENY"), quantity);
    NetTotal += Line.net;
    GrossTotal += Line.gross;
    return text::formatFloat(kTransferPriceMask, Line.unitPrice);
}

void Tqrrkozi::QuickRepBeforePrint() {
    core::Td::ReopenQuery(td.q_ceg);
    openByDocKey(q_forgfej);
    openByDocKey(q_forgsor);
    loadLogo(*header_.i_logo, FixedHeightLogoSize(td.LogoAspectRatio));
    header_.showStorno(ShowsStorno(field(q_forgfej, "STORNOJEL")));

    // The name and the customer are copied out before the query is closed. A warehouse that isn't
    // found gives two empty strings, so a transfer prints no name after the code.
    core::Td::OpenQueryParams(q_raktar, {"kod"}, false, {field(q_forgfej, "RAKTAR")});
    ReceivingWarehouseName = q_raktar.IsEmpty() ? "" : field(q_raktar, "NEV");
    const std::string warehouseCustomer = q_raktar.IsEmpty() ? "" : field(q_raktar, "UGYFELKOD");
    q_raktar.Close();

    const std::string comment = field(q_forgfej, "KOMMENT");
    ChildBand1->enabled = !comment.empty();
    // NYOMTPELD picks the kind of copy, which sets the caption and, together with the warehouse's
    // customer, the price basis. Copies of one transfer can therefore carry different prices, and
    // this has to be worked out again for each print.
    const TransferCopy copy =
        TransferCopyOf(static_cast<int>(q_forgfej.FieldByName("NYOMTPELD").AsInteger()));
    qrl_peldany->caption = TransferCopyCaption(copy);
    ReceiverPricing = !request_ && UsesReceiverPricing(copy, warehouseCustomer);
    // A request shows its net prices whatever ShowPrices says; its gross ones stay hidden because
    // ReceiverPricing is false for it.
    const bool prices = request_ || ShowPrices;
    for (report::Element* element : netPrices_) element->visible = prices;
    for (report::Element* element : grossPrices_) element->visible = prices && ReceiverPricing;
    // Without this reset the next copy would add its lines to the sums of the one before.
    NetTotal = GrossTotal = 0;
    Line = {};
    m_komment->lines = request_ ? std::vector<std::string>{}
                                : TransferCommentLines(comment, field(q_forgfej, "EREDET"));
}

// The price and warehouse queries are closed right after they are read, in priceLine and
// QuickRepBeforePrint, so the two document queries are what remains.
void Tqrrkozi::closeQueries() {
    q_forgsor.Close();
    q_forgfej.Close();
}

}  // namespace zerib::printing
