#pragma once

#include <string>
#include <vector>

#include "core/docentry.h"
#include "stock/stockfilter.h"

namespace zerib::db {
class Query;
}

// The delivery schedule of reservations: the active reservations to deliver, by route,
// customer and number, filtered by route, delivery deadline, delivery mode, customer and
// customer group, every typed value bound as a parameter.
namespace zerib::orders {

enum class UtvonalCustomers { All, LocalOnly, NonLocalOnly };
// How much the schedule prints: only the customers' totals, a row per reservation, or the
// reservations with their articles.
enum class UtvonalDetail { Customer, Document, Article };

// The stored reservations in force (one still in entry, at this desk or another, is not yet
// to be delivered).
inline const std::string kUtvonalSelect =
    "select FORGFEJ.UGYFELNEV, FORGFEJ.UGYFELIRSZ, FORGFEJ.UGYFELVARO, FORGFEJ.UGYFELUTCA, "
    "FORGFEJ.VERZIO, FORGFEJ.BRUTTOSULY, FORGFEJ.TELJKELT, FORGFEJ.BIZONYLAT, FORGFEJ.NETTOFT, "
    "FORGFEJ.SZALLITANI, FORGFEJ.UGYFELKOD, FORGFEJ.SZALL_MOD, UGYFEL.SZNEV, UGYFEL.SZIRSZAM, "
    "UGYFEL.SZVAROS, UGYFEL.SZUTCA, UGYFEL.UTVONAL from forgfej,ugyfel where "
    "forgfej.tipus='EBF' and " +
    zerib::core::StoredVersionCondition("FORGFEJ") + " And FORGFEJ.UGYFELKOD=UGYFEL.KOD";
inline constexpr const char* kUtvonalOrder =
    "order by UGYFEL.UTVONAL, FORGFEJ.UGYFELKOD, FORGFEJ.UGYFELNEV, FORGFEJ.BIZONYLAT";
// The articles of one reservation.
inline constexpr const char* kUtvonalArticles =
    "Select ARUKOD, MENNYISEG, NETTOAR, AFASZORZO, TETELSOR, ARUNEV From FORGSOR Where TIPUS = "
    "'EBF' and BIZONYLAT = :bizonylat and VERZIO = :verzio order By TETELSOR";

// The filters as typed; an empty text sets no condition. Dates are "yyyy.mm.dd".
struct UtvonalFilter {
    std::string Route;
    std::string From;
    std::string To;
    std::string ShipMode;
    std::string Customer;
    std::string CustomerGroup;
    UtvonalCustomers Customers = UtvonalCustomers::All;
};

// The condition line of the filters with its bound values.
stock::SqlFilter UtvonalConditions(const UtvonalFilter& filter);
// The schedule's statement: the select, the condition line, the order; values bound.
void SetUtvonalQuery(db::Query& query, const UtvonalFilter& filter);
// The caption of the filter label: "Szállítási határidő: " with what was asked.
std::string UtvonalFilterCaption(const UtvonalFilter& filter);

// What the customer footer's delivery address is made of: the customer's delivery fields and
// the address copied into the reservation.
struct UtvonalAddress {
    std::string Text;  // what the footer holds before the address
    std::string SzNev, SzIrszam, SzVaros, SzUtca;
    std::string DocIrsz, DocVaros, DocUtca;
};
// The delivery name replaces the text; a delivery city follows it with its postcode and
// street (the document's street only when the postcodes agree); without one the document's
// address is printed.
std::string UtvonalDeliveryAddress(const UtvonalAddress& address);

}  // namespace zerib::orders
