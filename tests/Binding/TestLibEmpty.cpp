// A library that loads but offers none of the exports the server binds.
extern "C" int BindingTestNothingHere() { return 0; }
