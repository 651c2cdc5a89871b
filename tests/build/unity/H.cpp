// G's one-letter name.
static int N() { return 2; }
