// A one-letter helper and a macro of its own.
#define LOCAL_LIMIT 4
const Widget& N()
{
    static const Widget w;
    return w;
}
