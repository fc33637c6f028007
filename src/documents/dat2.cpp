/*
 * Binds Td2 to a main data module held by reference, which must outlive it.
 */
#include "dat2.h"

namespace zerib::documents {

Td2::Td2(core::Td& td) : d(td) {}

}  // namespace zerib::documents
