float a[4096] = {1e40, -0.5e-3f, .5};
struct S { S s; };
