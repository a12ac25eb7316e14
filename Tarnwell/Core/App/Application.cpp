/*
 * Provides the application singleton, made by an installed factory or as a plain Application. A
 * thread start hook adds each started thread to the list. Each update pumps one message, drops
 * finished threads without children, and finishes the application once none remain.
 */
#include "Tarnwell/Core/App/Application.h"

#include "Tarnwell/Core/Resource/ResourceManager.h"

namespace app {

namespace {
Application::Factory gFactory = nullptr;
}  // namespace

void OnThreadStarted(base::Thread& thread) {
    // Threads started before the application exists are not tracked.
    if (Application::Exists())
        Application::Instance().mThreads.push_back(&thread);
}

void Application::SetFactory(Factory factory) {
    gFactory = factory;
}

Application::Application() {
    // Resources are released by the application's parts, so it must go first.
    base::singletones::AddPair(this, &resource::ResourceManager::Instance());
    base::SetThreadStartHook(&OnThreadStarted);
}

Application::~Application() {
    // Removed here so no thread registers with a destroyed application.
    base::SetThreadStartHook(nullptr);
}

TWResultEnum Application::DrawBars(render::Graphics&) {
    return TW_OK;
}

TWResultEnum Application::DoFrame(float) {
    return TW_OK;
}

TWResultEnum Application::OnFrameUpdate(float) {
    return TW_OK;
}

TWResultEnum Application::OnUpdate(float) {
    PumpMessage();
    for (auto it = mThreads.begin(); it != mThreads.end();) {
        base::Thread* t = *it;
        // A finished thread that still has children stays listed.
        if (t->IsFinished() && !t->HasChildren()) {
            // Erased before delete, so the list never holds a freed pointer.
            it = mThreads.erase(it);
            if (t->GetDeleteWhenDone())
                delete t;
        } else {
            ++it;
        }
    }
    if (mThreads.empty()) {
        if (mStopWhenNoThreads)
            Stop();
        SetFinished(true);
    }
    return TW_OK;
}

void Application::OnStop() {
    for (base::Thread* t : mThreads)
        t->Stop();
}

}  // namespace app

template <>
app::Application* base::Singletone<app::Application>::Create() {
    // Without a factory, Instance() makes a plain Application.
    return app::gFactory ? app::gFactory() : new app::Application();
}
