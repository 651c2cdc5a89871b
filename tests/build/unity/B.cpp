// Its own helper of A's name.
namespace
{
static int Id(int value) { return value; }
} // namespace
