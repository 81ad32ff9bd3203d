#pragma once

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace testsupport
{
    /** Clicks button as a person's click arrives (through the message loop) and does each
        step on a later turn of the loop, stepMs apart, while the modal loop the click
        handler runs is up. Returns once the handler has returned and no more modal
        components are up than before. A modal loop still running a second after the last
        step is sent away and the test fails, instead of hanging. */
    inline void clickWithModalSteps (juce::Button& button, std::vector<std::function<void()>> steps, int stepMs = 40)
    {
        auto* modalManager = juce::ModalComponentManager::getInstance();
        const int modalBefore = modalManager->getNumModalComponents();
        auto finished = std::make_shared<bool> (false);

        for (size_t i = 0; i < steps.size(); ++i)
            juce::Timer::callAfterDelay (stepMs * (int) (i + 1), [step = steps[i], finished] { if (! *finished) step(); });
        juce::Timer::callAfterDelay (stepMs * (int) steps.size() + 1000, [finished, modalBefore, modalManager]
        {
            if (*finished || modalManager->getNumModalComponents() <= modalBefore)
                return;
            ADD_FAILURE() << "the pop-up's modal loop was still running";
            if (auto* modal = modalManager->getModalComponent (0))
                modal->exitModalState (0);
        });

        // Posted after the click: runs inside the handler's modal loop while it is up, and
        // once more after it.
        std::function<void()> check;
        check = [&check, finished, modalBefore, modalManager]
        {
            if (modalManager->getNumModalComponents() > modalBefore)
                juce::Timer::callAfterDelay (5, [&check, finished] { if (! *finished) check(); });
            else
                *finished = true;
        };
        button.triggerClick();
        juce::MessageManager::callAsync ([&check] { check(); });

        while (! *finished)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    }
}
