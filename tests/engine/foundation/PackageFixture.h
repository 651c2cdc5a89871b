// Tests of packages and the stream manager: the null system's message boxes
// cleared before and after each test, and a temporary folder for the files.
#pragma once

#include "engine/foundation/PackageBytes.h"
#include "engine/platform/TempFolder.h"
#include "platform/null/NullSystem.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace packagetest
{

class PackageFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        boxes = platform::NullSystem::GetNull();
        ASSERT_NE(boxes, nullptr);
        boxes->Reset();
    }
    void TearDown() override
    {
        if (boxes != nullptr)
        {
            boxes->Reset();
        }
    }

    // Writes the bytes to a file of the temporary folder; its full path.
    std::string Write(const std::string& name, const std::string& bytes)
    {
        const std::string path = folder.Path(name);
        WriteFile(path, bytes);
        return path;
    }

    // The text of a buffer the engine read (size + 1 bytes, a zero after the
    // data), which it frees.
    static std::string TakeText(char* buffer, int64_t size)
    {
        std::string text(buffer, size_t(size));
        EXPECT_EQ(buffer[size], '\0');
        delete[] buffer;
        return text;
    }

    platform::NullSystem* boxes = nullptr;
    platformtest::TempFolder folder;
};

} // namespace packagetest
