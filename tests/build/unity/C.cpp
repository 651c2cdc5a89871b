// Nothing A defines.
namespace
{
int Helper() { return 1; }
} // namespace
