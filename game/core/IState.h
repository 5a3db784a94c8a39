#pragma once
// A state of an owner of type T. States are shared, stateless singletons: each operation only forwards to the
// owner's own operation for that state and step (for the hider's idle state, Enter calls OnIdleEnter).
namespace game {

template <class T>
class IState {
  public:
    virtual ~IState() = default;
    virtual void Enter(T& owner) = 0;
    virtual void Execute(T& owner) = 0;
    virtual void Exit(T& owner) = 0;
};

// Base of a concrete state: one process-wide object per state class, made on first use, so changing state
// never allocates. The derived class keeps its constructor private and befriends this base:
//
//   class P_IdleState final : public SharedState<P_IdleState, Character> {
//       friend SharedState;
//       P_IdleState() = default;
//   public:
//       void Enter(Character& c) override { c.OnIdleEnter(); }
//       ...
//   };
//   m_StateMachine.ChangeState(P_IdleState::Instance());
template <class Derived, class T>
class SharedState : public IState<T> {
  public:
    static Derived* Instance() {
        static Derived m_Instance;
        return &m_Instance;
    }

  protected:
    SharedState() = default;
};

}  // namespace game
