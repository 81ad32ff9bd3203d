#pragma once

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace testsupport
{
    /** Clicks button as a person's click arrives (through the message loop) and does each
        step on a later turn of the loop, stepMs apart, while the modal loop the click
        handler runs is up. Returns once the steps are done and no more modal components
        are up than before. A modal loop still running five seconds after the last step is sent
        away and the test fails, instead of hanging. */
    inline void clickWithModalSteps (juce::Button& button, std::vector<std::function<void()>> steps, int stepMs = 40)
    {
        struct Stepper : private juce::Timer
        {
            Stepper (std::vector<std::function<void()>> s, int ms) : steps (std::move (s)), stepMs (ms)
            {
                startTimer (stepMs);
            }
            ~Stepper() override { stopTimer(); }

            void timerCallback() override
            {
                if (next < steps.size())
                {
                    steps[next++]();
                    return;
                }
                if (manager->getNumModalComponents() <= modalBefore)
                {
                    finished = true;
                    stopTimer();
                }
                else if (++waited * stepMs > 5000)
                {
                    ADD_FAILURE() << "the pop-up's modal loop was still running";
                    manager->getModalComponent (0)->exitModalState (0);
                }
            }

            std::vector<std::function<void()>> steps;
            const int stepMs;
            size_t next = 0;
            int waited = 0;
            juce::ModalComponentManager* manager = juce::ModalComponentManager::getInstance();
            const int modalBefore = manager->getNumModalComponents();
            bool finished = false;
        };

        Stepper stepper (std::move (steps), stepMs);
        button.triggerClick();
        while (! stepper.finished)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    }
}
