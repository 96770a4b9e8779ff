// A library for the loading tests, exporting a function as the suite's libraries do.
extern "C" int Vemu2ConfigDialog(unsigned parent) { return static_cast<int>(parent) + 1; }
