// MapFile: reading and writing the map file.
#include "worldfiles/MapFile.h"

void MapFileContents::AddInstance(const MapFileInstance& instance)
{
    Instances.push_back(instance);
    Rooms[instance.RoomX][instance.RoomY].InstanceIds.Add(instance.Id);
}

bool MapFile::Read(const uint8_t*, std::size_t, MapFileContents& out, std::string& error)
{
    out = MapFileContents();
    error = "map files are not read yet";
    return false;
}

bool MapFile::Write(const MapFileContents&, std::string& out, std::string& error)
{
    out.clear();
    error = "map files are not written yet";
    return false;
}
