// A helper and a type of its own; a member definition and a macro's use name nothing.
namespace
{
int Id(const char* text)
{
    return text[0];
}
struct Names
{
    int value[2] = {1, 2};
};
} // namespace
int Widget::Id() const { return 0; }
TEST_F(Fixture, Helper)
{
}
