// The image panel of the video demo: a mosaic background, a grid of tiles
// (plain, checkered and stencilled), creature cells walking and bouncing in
// every drawing mode, a creature cut by a wall polygon, text in the bitmap
// fonts and the primitives panel. Its images come from the sample data
// folder the demo runs in.
#pragma once

class CVidVnt;
class CImagesDemoData;

class CImagesDemo {
public:
    CImagesDemo();
    ~CImagesDemo();
    CImagesDemo(const CImagesDemo&) = delete;
    CImagesDemo& operator=(const CImagesDemo&) = delete;

    // Draws the scene of a frame into the back surface.
    void Draw(CVidVnt* pMode, int nFrame);
    // Gives the resources back (before the application goes).
    void Release();

private:
    CImagesDemoData* m_pData;
};
