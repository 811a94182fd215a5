#include "app/SondrixApp.h"

SondrixApp::Window::Window()
    : juce::DocumentWindow ("SONDRIX", juce::Colour (0xff131317), juce::DocumentWindow::allButtons)
{
    setUsingNativeTitleBar (true);
    setResizable (true, false);
    setResizeLimits (1280, 760, 4000, 3000);
    centreWithSize (1600, 1000);
    setVisible (true);
}

void SondrixApp::Window::closeButtonPressed()
{
    juce::JUCEApplication::getInstance()->systemRequestedQuit();
}

void SondrixApp::initialise (const juce::String&)
{
    window = std::make_unique<Window>();
}

void SondrixApp::shutdown()
{
    window = nullptr;
}
