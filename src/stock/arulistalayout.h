#pragma once

// The statements the price list layout reads beside the article list's own rows.
namespace zerib::stock {

// The address of the customer a price list is made for.
constexpr const char* CustomerAddressSql = "select irszam,varos,utca from ugyfel where KOD=:KOD";
// The name of an article group.
constexpr const char* GroupNameSql = "select nev from sz_acsop1 where kod = :kod";

}  // namespace zerib::stock
