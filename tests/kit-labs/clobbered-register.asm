; kit: sdk85
; A lab's slip: the second number is kept in B across CALL 036EH, but the
; monitor's display routine changes every register (sdk85-listing 1081).
; On the kit the second display shows what the routine left in B, FFH (its
; digit loop leaves B one less than the dot flag, 0), not 05: the simulator
; shows the same (docs/kits.md, "What the routines leave").
; expect-status: 0
; expect-stop: kit-return
; LXI 10, MVI 7, MVI 7, CALL 18: step 4, T 42.
; expect-stdout: display:      07   (step 4, T-state 42)
; MOV 4, CALL 18: step 6, T 64.
; expect-stdout: display:      FF   (step 6, T-state 64)
; expect-no-stdout: display:      05
; The run warns of the read, on its line.
; expect-stderr: Run8085: warning: the instruction at 200AH (clobbered-register.asm:22) reads B, which the monitor's UPDDT+3 changed before it
; expect-stderr: Run8085: note: returned to the monitor (RST 1)
        ORG 2000H
        LXI SP, 20C0H
        MVI B, 05H      ; the second number
        MVI A, 07H      ; the first
        CALL 036EH      ; A on the data field
        MOV A, B        ; B is no longer 05H here
        CALL 036EH
        RST 1
