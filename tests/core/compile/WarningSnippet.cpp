// For the build's check that a compiler warning stops it: with WARNING_CASE_UNUSED_VARIABLE the file holds one
// (a variable nobody reads) and must not build; without a case it must.
int WarningSnippet() {
#if defined(WARNING_CASE_UNUSED_VARIABLE)
    int unused = 1;
#endif
    return 0;
}
