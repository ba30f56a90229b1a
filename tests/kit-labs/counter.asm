; kit: sdk85
; A count from 01 to 03 on the data field through the monitor's routine at
; 036EH (inside UPDDT: A on the data field), then back to the monitor. The
; routine changes every register (sdk85-listing 1081), so the count in C is
; saved around it, as on the kit.
; expect-status: 0
; expect-stop: kit-return
; LXI 10, MVI 7, MOV 4, PUSH 12, CALL 18: the routine is entered after step 5, T 51.
; expect-stdout: display:      01   (step 5, T-state 51)
; Each pass adds POP 10, INR 4, MOV 4, CPI 7, JNZ 10, MOV 4, PUSH 12, CALL 18: 8 steps, 69 T.
; expect-stdout: display:      02   (step 13, T-state 120)
; expect-stdout: display:      03   (step 21, T-state 189)
; expect-stderr: Run8085: note: returned to the monitor (RST 1)
        ORG 2000H
        LXI SP, 20C0H
        MVI C, 01H
SHOW:   MOV A, C
        PUSH B          ; the routine changes B and C
        CALL 036EH      ; A on the data field
        POP B
        INR C
        MOV A, C
        CPI 04H
        JNZ SHOW
        RST 1
