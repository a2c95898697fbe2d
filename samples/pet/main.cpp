// SamplePet.exe: a desktop pet on the client library (sample_pet.h).
#include <windows.h>

#include "sample_pet.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int)
{
    return pet::RunSamplePet(instance, pet::StartOptions{});
}
