// The precompiled headers of cmake/precompiled.cmake are built with this file's target; the
// libraries and test programs reuse them.
